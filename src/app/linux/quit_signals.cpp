#include "app/linux/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/errors.h"

namespace vistrel::linux_app {
namespace {

volatile sig_atomic_t signalPipe = -1;
struct sigaction previousTerm {};
struct sigaction previousInt {};

void OnSignal(int number) {
  const int savedErrno = errno;
  // The first signal asks the loop to end the program; should the loop never
  // get there (the X server hung, a call blocked), a second one of either
  // kind must still end it: from now on they take their default action.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(SIGTERM, &defaultAction, nullptr);
  ::sigaction(SIGINT, &defaultAction, nullptr);
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a wake-up; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw Error(std::string("Cannot make the signal pipe: ") + std::strerror(errno));
  readEnd_ = posix::UniqueFd(fds[0]);
  writeEnd_ = posix::UniqueFd(fds[1]);
  signalPipe = writeEnd_.Get();
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Both blocked while the handler runs, so a second signal finds the default
  // action in place and never a half-done first one.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &previousTerm);
  ::sigaction(SIGINT, &action, &previousInt);
}

QuitSignals::~QuitSignals() {
  ::sigaction(SIGTERM, &previousTerm, nullptr);
  ::sigaction(SIGINT, &previousInt, nullptr);
  signalPipe = -1;
}

bool QuitSignals::Take() {
  bool any = false;
  unsigned char buffer[64];
  while (::read(readEnd_.Get(), buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace vistrel::linux_app
