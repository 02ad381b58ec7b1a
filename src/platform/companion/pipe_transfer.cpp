#include "platform/companion/pipe_transfer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

#include "support/errors.h"

namespace vistrel::companion {
namespace {

constexpr const char* kCannotMakePipe = "Vistrel cannot make a pipe to the desktop's compositor";

UniqueFd MakeStopEvent() {
  UniqueFd event(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!event) throw Error(kCannotMakePipe);
  return event;
}

void Signal(const UniqueFd& event) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(event.Get(), &one, sizeof one);
}

// Waits until fd is ready for events or stop is written to; false for a
// stop, a failure or kStallSeconds without anything.
bool WaitFor(int fd, short events, const UniqueFd& stop) {
  pollfd fds[2] = {{fd, events, 0}, {stop.Get(), POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, PipeDrain::kStallSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || fds[1].revents != 0) return false;
    return true;
  }
}

// A descriptor the compositor hands back may be non-blocking; so is ours, for
// the poll above to decide all waiting.
void MakeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw Error(kCannotMakePipe);
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

PipeDrain::PipeDrain(UniqueFd readEnd, std::vector<std::uint8_t> buffer)
    : readEnd_(std::move(readEnd)), stop_(MakeStopEvent()), bytes_(std::move(buffer)) {
  bytes_.clear();
  MakeNonBlocking(readEnd_.Get());
  thread_ = std::thread([this] { Read(); });
}

PipeDrain::~PipeDrain() {
  if (thread_.joinable()) {
    Signal(stop_);
    thread_.join();
  }
}

void PipeDrain::Read() {
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(readEnd_.Get(), block, sizeof block);
    if (got > 0) {
      bytes_.insert(bytes_.end(), block, block + got);
    } else if (got == 0) {
      complete_ = true;
      return;
    } else if (errno == EAGAIN) {
      if (!WaitFor(readEnd_.Get(), POLLIN, stop_)) return;
    } else if (errno != EINTR) {
      return;
    }
  }
}

bool PipeDrain::Finish(std::vector<std::uint8_t>& bytes) {
  if (thread_.joinable()) thread_.join();
  bytes = std::move(bytes_);
  return complete_;
}

PipeFeed::PipeFeed(UniqueFd writeEnd, std::vector<std::uint8_t> bytes)
    : writeEnd_(std::move(writeEnd)), stop_(MakeStopEvent()), bytes_(std::move(bytes)) {
  MakeNonBlocking(writeEnd_.Get());
  thread_ = std::thread([this] { Write(); });
}

PipeFeed::~PipeFeed() { Stop(); }

void PipeFeed::Write() {
  // A pipe whose reader is gone raises SIGPIPE at the writing thread: held
  // back here, the write fails with EPIPE instead, and the signal left
  // pending goes with the thread.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  std::size_t done = 0;
  while (done < bytes_.size()) {
    const ssize_t put = ::write(writeEnd_.Get(), bytes_.data() + done, bytes_.size() - done);
    if (put > 0) {
      done += std::size_t(put);
    } else if (put < 0 && errno == EAGAIN) {
      if (!WaitFor(writeEnd_.Get(), POLLOUT, stop_)) break;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  complete_ = done == bytes_.size();
  // The reader sees the end only once this end is closed.
  writeEnd_.Reset();
}

bool PipeFeed::Finish() {
  if (thread_.joinable()) thread_.join();
  return complete_;
}

void PipeFeed::Stop() {
  if (thread_.joinable()) {
    Signal(stop_);
    thread_.join();
  }
}

}  // namespace vistrel::companion
