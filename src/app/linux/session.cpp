#include "app/linux/session.h"

#include "platform/x11/display.h"

namespace vistrel::linux_app {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

SessionKind ClassifySession(const char* display, const char* waylandDisplay) {
  if (IsSet(display)) return IsSet(waylandDisplay) ? SessionKind::Xwayland : SessionKind::X11;
  return IsSet(waylandDisplay) ? SessionKind::WaylandOnly : SessionKind::NoDisplay;
}

bool IsXwayland(x11::Display& display) {
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(display.Get(), "XWAYLAND", &opcode, &event, &error);
}

std::string NoSessionMessage(SessionKind kind) {
  switch (kind) {
    case SessionKind::WaylandOnly:
      return "Vistrel needs X11: this is a Wayland session without Xwayland ($DISPLAY is not set).\n"
             "Start it in an X11 session, or enable Xwayland and run it with DISPLAY set.";
    case SessionKind::NoDisplay:
      return "No X display: $DISPLAY is not set.\n"
             "Start Vistrel from an X11 desktop session, or give it a display, for example\n"
             "DISPLAY=:0 vistrel, or on a virtual screen: Xvfb :1 & DISPLAY=:1 vistrel";
    case SessionKind::X11:
    case SessionKind::Xwayland:
      break;
  }
  return {};
}

}  // namespace vistrel::linux_app
