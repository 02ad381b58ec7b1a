#include "platform/wayland/paste_transfer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vistrel::wayland {
namespace {

// A write into a pipe whose reader has gone raises SIGPIPE, which ends the
// program by default, and a program that pastes may quit half-way. Held
// back on this thread while a write runs, the write fails with EPIPE
// instead, and the signal that write left pending is taken off again, so
// neither the program's own handling of SIGPIPE nor one sent from outside
// meanwhile is touched.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &before_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~PipeSignalHeld() {
    if (raised_ && !wasPending_) {
      const timespec now{};
      while (sigtimedwait(&pipeSignal_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  void Raised() { raised_ = true; }

 private:
  sigset_t pipeSignal_;
  sigset_t before_;
  bool wasPending_ = false;
  bool raised_ = false;
};

}  // namespace

PasteTransfer::PasteTransfer(posix::UniqueFd target, PastedBytes bytes)
    : target_(std::move(target)), bytes_(std::move(bytes)) {
  const int flags = ::fcntl(target_.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(target_.Get(), F_SETFL, flags | O_NONBLOCK);
}

PasteTransfer::Progress PasteTransfer::WriteSome() {
  if (!target_) return Progress::Failed;
  PipeSignalHeld held;
  while (written_ < bytes_->size()) {
    const ssize_t put = ::write(target_.Get(), bytes_->data() + written_, bytes_->size() - written_);
    if (put > 0) {
      written_ += std::size_t(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return Progress::Waiting;
    } else {
      if (put < 0 && errno == EPIPE) held.Raised();
      target_.Reset();
      return Progress::Failed;
    }
  }
  return target_.Close() ? Progress::Done : Progress::Failed;
}

}  // namespace vistrel::wayland
