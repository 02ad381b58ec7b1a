#pragma once

#include <wayland-client-core.h>

#include <memory>

#include "platform/wayland/wayland_object.h"

class QSocketNotifier;

namespace vistrel::wayland {

// The program's own connection to the Wayland compositor, beside Qt's, its
// events handled on Qt's loop: a QSocketNotifier on the connection's
// descriptor reads and dispatches them, and what the handlers ask of the
// compositor is sent before the loop sleeps again.
class DisplayConnection {
 public:
  // Connects to $WAYLAND_DISPLAY; raises Error when nobody answers there.
  DisplayConnection();
  ~DisplayConnection();
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  wl_display* Get() const { return display_.get(); }

  // Sends the requests made so far; what the socket does not take now goes
  // once it has room, from the loop.
  void Flush();
  // Sends the requests made so far and waits until the compositor has
  // handled them all, handling its events meanwhile. Raises Error when the
  // connection is lost.
  void Roundtrip();
  // Raises Error when the connection has broken: the compositor went away
  // or ended it for a protocol error.
  void ThrowIfLost() const;

 private:
  void ReadEvents();

  WaylandObject<wl_display, wl_display_disconnect> display_;
  std::unique_ptr<QSocketNotifier> readable_;
  std::unique_ptr<QSocketNotifier> writable_;
};

}  // namespace vistrel::wayland
