#pragma once

#include <QSocketNotifier>

#include "platform/x11/display.h"
#include "platform/x11/hotkey_platform.h"

namespace vistrel::linux_app {

// Services the program's own X connection from Qt's loop on the main thread,
// so one key press is one capture, in order, as the Windows message loop
// gives it. The socket notifier wakes the loop when the server sends
// something; but Xlib may already have read events into its queue during
// other requests (the capture's, a registration's), where the socket shows
// nothing more. So each time the loop is about to wait, queued events are
// serviced first, and requests still in Xlib's buffer are sent.
class XEventPump {
 public:
  // The hotkeys' errors (a capture's) go to the application's error box; so
  // does a hotkey lost to a keyboard mapping change, as a refusal of it.
  XEventPump(x11::Display& display, x11::X11HotKeyPlatform& hotKeys);
  ~XEventPump();
  XEventPump(const XEventPump&) = delete;
  XEventPump& operator=(const XEventPump&) = delete;

 private:
  void Service();
  void BeforeWaiting();

  x11::Display& display_;
  x11::X11HotKeyPlatform& hotKeys_;
  QSocketNotifier notifier_;
  QMetaObject::Connection aboutToBlock_;
  bool scheduled_ = false;
};

}  // namespace vistrel::linux_app
