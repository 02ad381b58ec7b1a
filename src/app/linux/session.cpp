#include "app/linux/session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/x11/display.h"

namespace vistrel::linux_app {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

bool Names(const char* xdgCurrentDesktop, std::string_view desktop) {
  if (!IsSet(xdgCurrentDesktop)) return false;
  std::string_view rest = xdgCurrentDesktop;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    if (rest.substr(0, colon) == desktop) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

SessionKind ClassifySession(const char* display, const char* waylandDisplay,
                            const char* xdgCurrentDesktop) {
  if (IsSet(waylandDisplay)) {
    if (Names(xdgCurrentDesktop, "GNOME")) return SessionKind::GnomeWayland;
    // Plasma sets KDE, whatever else the list holds.
    if (Names(xdgCurrentDesktop, "KDE")) return SessionKind::KdeWayland;
    return SessionKind::OtherWayland;
  }
  return IsSet(display) ? SessionKind::X11 : SessionKind::NoDisplay;
}

bool ReachesWaylandDisplay(const char* waylandDisplay, const char* runtimeDir) {
  if (!IsSet(waylandDisplay)) return false;
  std::string path = waylandDisplay;
  if (path.front() != '/') {
    if (!IsSet(runtimeDir)) return false;
    path = std::string(runtimeDir) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return reached;
}

std::string UnreachableWaylandMessage(const char* waylandDisplay) {
  return "Cannot connect to the Wayland display " + std::string(IsSet(waylandDisplay) ? waylandDisplay : "") +
         " ($WAYLAND_DISPLAY, in $XDG_RUNTIME_DIR).\n"
         "Start Vistrel from the desktop session itself.";
}

bool IsXwayland(x11::Display& display) {
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(display.Get(), "XWAYLAND", &opcode, &event, &error);
}

std::string NoSessionMessage(SessionKind kind) {
  switch (kind) {
    case SessionKind::OtherWayland:
      return "Vistrel cannot capture on this Wayland desktop: only the compositor can list the\n"
             "windows and take their pictures, and Vistrel has a companion inside two of them.\n"
             "It runs on X11 desktops, on GNOME on Wayland (with its GNOME Shell extension) and\n"
             "on KDE Plasma on Wayland (with its KWin script); elsewhere start it in an X11 session.";
    case SessionKind::NoDisplay:
      return "No X display: $DISPLAY is not set.\n"
             "Start Vistrel from an X11 desktop session, or give it a display, for example\n"
             "DISPLAY=:0 vistrel, or on a virtual screen: Xvfb :1 & DISPLAY=:1 vistrel";
    case SessionKind::X11:
    case SessionKind::GnomeWayland:
    case SessionKind::KdeWayland:
      break;
  }
  return {};
}

}  // namespace vistrel::linux_app
