#include "app/linux/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "support/errors.h"

namespace vistrel::linux_app {
namespace {

// Each ends the program the same way: the loop's own ending, hotkey released
// and nothing half-written. SIGHUP is what closing the terminal it was
// started from sends.
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kQuitSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

volatile sig_atomic_t signalPipe = -1;
struct sigaction previous[kQuitSignalCount] {};

void OnSignal(int number) {
  const int savedErrno = errno;
  // The first signal asks the loop to end the program; should the loop never
  // get there (the X server hung, a call blocked), a second one of either
  // kind must still end it: from now on they take their default action.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  for (const int quit : kQuitSignals) ::sigaction(quit, &defaultAction, nullptr);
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
  // All blocked while the handler runs, so a second signal finds the default
  // action in place and never a half-done first one.
  sigemptyset(&action.sa_mask);
  for (const int quit : kQuitSignals) sigaddset(&action.sa_mask, quit);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kQuitSignalCount; ++i) ::sigaction(kQuitSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < kQuitSignalCount; ++i) ::sigaction(kQuitSignals[i], &previous[i], nullptr);
  signalPipe = -1;
}

bool QuitSignals::Take() {
  bool any = false;
  unsigned char buffer[64];
  while (::read(readEnd_.Get(), buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace vistrel::linux_app
