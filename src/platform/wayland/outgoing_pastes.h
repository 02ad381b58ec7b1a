#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "platform/wayland/paste_transfer.h"

class QSocketNotifier;

namespace vistrel::wayland {

// The pastes still being written, on Qt's loop: each is written as far as
// its reader's pipe takes at once, and the rest when a QSocketNotifier says
// the pipe has room again, so a reader that is slow, or never reads, holds
// up neither the program nor the other pastes.
class OutgoingPastes {
 public:
  // A program that asks again and again without reading holds at most this
  // many descriptors: the oldest paste is given up for a new one.
  static constexpr std::size_t kMostWaiting = 16;

  OutgoingPastes();
  ~OutgoingPastes();
  OutgoingPastes(const OutgoingPastes&) = delete;
  OutgoingPastes& operator=(const OutgoingPastes&) = delete;

  void Start(posix::UniqueFd target, PastedBytes bytes);

  std::size_t Waiting() const { return waiting_.size(); }

 private:
  struct Paste;
  void GoOn(std::list<Paste>::iterator paste);

  std::list<Paste> waiting_;
};

}  // namespace vistrel::wayland
