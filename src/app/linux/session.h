#pragma once

#include <string>

namespace vistrel::x11 {
class Display;
}

namespace vistrel::linux_app {

// What kind of graphical session the program was started in, from its
// environment alone.
enum class SessionKind {
  X11,            // $DISPLAY names an X server, no Wayland session around it
  GnomeWayland,   // GNOME on Wayland: the shell's companion lists and captures
  KdeWayland,     // KDE Plasma on Wayland: KWin's companion script lists, KWin captures
  OtherWayland,   // another Wayland desktop, with or without Xwayland
  NoDisplay,      // neither X11 nor Wayland
};

// xdgCurrentDesktop is $XDG_CURRENT_DESKTOP, a colon-separated list of names
// ("ubuntu:GNOME", "GNOME-Classic:GNOME"). In a GNOME Wayland session
// $DISPLAY is set as well (Xwayland): the companion is the only way to see
// Wayland programs' windows, so GNOME wins; the same holds for KDE
// ("KDE", in Plasma sessions). On other Wayland desktops an X11
// program sees only X11 programs' windows, which would give captures
// without the window in front: the program does not start there.
SessionKind ClassifySession(const char* display, const char* waylandDisplay,
                            const char* xdgCurrentDesktop);

// What the program says, and then stops, for the sessions it cannot run in.
std::string NoSessionMessage(SessionKind kind);

// Whether a Wayland compositor listens on the display $WAYLAND_DISPLAY names
// (a socket in $XDG_RUNTIME_DIR, or an absolute path): Qt's Wayland platform
// aborts the program when it cannot connect, so this is asked first.
bool ReachesWaylandDisplay(const char* waylandDisplay, const char* runtimeDir);

// What the program says when it cannot.
std::string UnreachableWaylandMessage(const char* waylandDisplay);

// True when the X server is Xwayland, which says so with an extension of
// its own (also when the environment does not tell).
bool IsXwayland(x11::Display& display);

// The line it writes at start when its X server is Xwayland.
inline constexpr const char* kXwaylandWarning =
    "warning: running on Xwayland: only the windows of X11 programs can be captured";

}  // namespace vistrel::linux_app
