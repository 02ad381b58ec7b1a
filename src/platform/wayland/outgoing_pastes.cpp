#include "platform/wayland/outgoing_pastes.h"

#include <QSocketNotifier>

namespace vistrel::wayland {

struct OutgoingPastes::Paste {
  Paste(posix::UniqueFd target, PastedBytes bytes) : transfer(std::move(target), std::move(bytes)) {}

  PasteTransfer transfer;
  std::unique_ptr<QSocketNotifier> writable;
};

OutgoingPastes::OutgoingPastes() = default;
OutgoingPastes::~OutgoingPastes() = default;

void OutgoingPastes::Start(posix::UniqueFd target, PastedBytes bytes) {
  waiting_.emplace_back(std::move(target), std::move(bytes));
  const auto paste = std::prev(waiting_.end());
  if (paste->transfer.WriteSome() != PasteTransfer::Progress::Waiting) {
    waiting_.erase(paste);
    return;
  }
  paste->writable = std::make_unique<QSocketNotifier>(paste->transfer.Fd(), QSocketNotifier::Write);
  QObject::connect(paste->writable.get(), &QSocketNotifier::activated, paste->writable.get(),
                   [this, paste] { GoOn(paste); });
  if (waiting_.size() > kMostWaiting) waiting_.pop_front();
}

void OutgoingPastes::GoOn(std::list<Paste>::iterator paste) {
  if (paste->transfer.WriteSome() == PasteTransfer::Progress::Waiting) return;
  // Its own signal is being handled: Qt deletes the notifier once that is
  // over. Disabled first, it no longer watches the descriptor just closed.
  paste->writable->setEnabled(false);
  paste->writable.release()->deleteLater();
  waiting_.erase(paste);
}

}  // namespace vistrel::wayland
