#pragma once

#include <cstddef>

#include "platform/posix/unique_fd.h"
#include "platform/wayland/encoded_picture.h"

namespace vistrel::wayland {

// One paste being written: the bytes of the type a program asked for, into
// the descriptor the compositor passed on from it (the write end of its
// pipe), as fast as that program reads and never waiting for it.
class PasteTransfer {
 public:
  enum class Progress {
    Done,     // every byte written, the descriptor closed: the reader sees the end
    Waiting,  // the reader's pipe is full: go on once it is writable again
    Failed,   // the reader went away, or the descriptor refused the bytes
  };

  // Makes the descriptor non-blocking: the program's thread writes it.
  PasteTransfer(posix::UniqueFd target, PastedBytes bytes);

  // Writes what the pipe takes now.
  Progress WriteSome();

  int Fd() const { return target_.Get(); }

 private:
  posix::UniqueFd target_;
  PastedBytes bytes_;
  std::size_t written_ = 0;
};

}  // namespace vistrel::wayland
