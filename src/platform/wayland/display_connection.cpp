#include "platform/wayland/display_connection.h"

#include <QSocketNotifier>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>

#include "platform/wayland/wayland_texts.h"
#include "support/errors.h"

namespace vistrel::wayland {
namespace {

wl_display* Connect() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw Error(FormatMessage(kNoCompositor, name && *name ? name : "wayland-0"));
  }
  return display;
}

}  // namespace

DisplayConnection::DisplayConnection() : display_(Connect()) {
  const int fd = wl_display_get_fd(display_.get());
  readable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(readable_.get(), &QSocketNotifier::activated, readable_.get(), [this] { ReadEvents(); });
  writable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  writable_->setEnabled(false);
  QObject::connect(writable_.get(), &QSocketNotifier::activated, writable_.get(), [this] { Flush(); });
}

DisplayConnection::~DisplayConnection() = default;

void DisplayConnection::Flush() {
  const bool blocked = wl_display_flush(display_.get()) < 0 && errno == EAGAIN;
  writable_->setEnabled(blocked);
}

// The descriptor is readable, so reading does not wait. libwayland reads
// only once the events queued already (by a round trip's read) are
// dispatched.
void DisplayConnection::ReadEvents() {
  wl_display* display = display_.get();
  bool working = true;
  while (working && wl_display_prepare_read(display) != 0) working = wl_display_dispatch_pending(display) >= 0;
  // Nothing to read (EAGAIN) is no failure: a broken connection shows in
  // the display's error.
  if (working) wl_display_read_events(display);
  if (wl_display_dispatch_pending(display) < 0 || wl_display_get_error(display) != 0) {
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    return;
  }
  Flush();
}

void DisplayConnection::Roundtrip() {
  ThrowIfLost();
  // A round trip reads whatever has come, events after its answer too:
  // those are dispatched here, since the descriptor may have nothing left
  // to wake the notifier for them.
  if (wl_display_roundtrip(display_.get()) < 0 || wl_display_dispatch_pending(display_.get()) < 0) {
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    throw Error(kLostCompositor);
  }
  Flush();
}

void DisplayConnection::ThrowIfLost() const {
  if (wl_display_get_error(display_.get()) != 0) throw Error(kLostCompositor);
}

}  // namespace vistrel::wayland
