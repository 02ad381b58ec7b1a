#pragma once

#include <string>

namespace vistrel::x11 {
class Display;
}

namespace vistrel::linux_app {

// What kind of graphical session the program was started in, from its
// environment alone.
enum class SessionKind {
  X11,          // $DISPLAY names an X server
  Xwayland,     // $DISPLAY beside $WAYLAND_DISPLAY: X programs run on Xwayland
  NoDisplay,    // neither X11 nor Wayland
  WaylandOnly,  // a Wayland session with no Xwayland ($DISPLAY unset)
};

SessionKind ClassifySession(const char* display, const char* waylandDisplay);

// What the program says, and then stops, for the sessions it cannot run in.
std::string NoSessionMessage(SessionKind kind);

// True when the X server is Xwayland, which says so with an extension of
// its own (also when the environment does not tell).
bool IsXwayland(x11::Display& display);

// The line it writes at start when its X server is Xwayland.
inline constexpr const char* kXwaylandWarning =
    "warning: running on Xwayland: only the windows of X11 programs can be captured";

}  // namespace vistrel::linux_app
