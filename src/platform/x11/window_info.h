#pragma once

#include "platform/x11/xlib.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/frame_bounds.h"
#include "platform/x11/menu_rule.h"
#include "support/rect.h"

namespace vistrel::x11 {

// The atoms the screen side reads, interned once in one round trip.
struct WindowAtoms {
  explicit WindowAtoms(::Display* display);

  Atom activeWindow;     // _NET_ACTIVE_WINDOW
  Atom windowType;       // _NET_WM_WINDOW_TYPE
  Atom gtkFrameExtents;  // _GTK_FRAME_EXTENTS
  Atom netFrameExtents;  // _NET_FRAME_EXTENTS
  Atom pid;              // _NET_WM_PID
  // The window types the menu rule tells apart; every other one is kOther.
  std::vector<std::pair<Atom, WindowType>> knownTypes;

};

// Reads of other clients' windows. Each runs under an error trap: the window
// may be destroyed at any moment, and then the read gives nothing.

// What the menu rule needs of each of windows, in their order (nullopt for
// one that is gone), in one round trip: every request goes out before the
// first answer is awaited, so fifty windows cost the server hold one exchange
// rather than a hundred.
std::vector<std::optional<WindowTraits>> ReadWindowTraits(::Display* display,
                                                          const WindowAtoms& atoms,
                                                          const std::vector<::Window>& windows);

// Whom a window belongs to: the process that made it (_NET_WM_PID, 0 when
// unset) and the window it stands for (WM_TRANSIENT_FOR, 0 when unset).
struct WindowKin {
  std::uint64_t process = 0;
  ::Window transientFor = 0;
};
// Both asked together, in one exchange; nullopt when the window is gone.
std::optional<WindowKin> ReadWindowKin(::Display* display, const WindowAtoms& atoms, ::Window window);

// What the capture reads of the root's children while the screen is held,
// and of the client in front: all asked at once, answered in one exchange,
// so that telling menus and popups, and where they lie, costs the hold no
// further one.
struct ListedWindowReading {
  std::optional<WindowTraits> traits;  // nullopt when gone
  WindowKin kin;                       // empty for a gone window
  std::optional<Rect> rect;            // on the screen, X border included; nullopt when gone
  std::optional<FrameExtents> gtkExtents;
  std::optional<FrameExtents> managerExtents;
};
struct ListedWindows {
  std::vector<ListedWindowReading> windows;  // in the order asked
  std::optional<WindowKin> clientKin;        // of client; nullopt when it is gone
  ::Window clientParent = 0;                 // 0 when gone or unknown
};
ListedWindows ReadListedWindows(::Display* display, const WindowAtoms& atoms,
                                const std::vector<::Window>& windows, ::Window client);

// The root's child that holds window (window itself when it is one): the
// window manager's frame of a client, found by its parents (ParentOf). 0 when
// gone, or for the root.
::Window TopLevelOf(::Display* display, ::Window root, ::Window window);

// window's parent, in one exchange with no further sync; 0 when it is gone.
::Window ParentOf(::Display* display, ::Window window);

// What a window's outer bounds are made of: its own rectangle, that of the
// root's child holding it (itself when it is one), its _GTK_FRAME_EXTENTS
// and its _NET_FRAME_EXTENTS.
struct ClientAndFrame {
  Rect client;
  Rect frame;
  std::optional<FrameExtents> gtkExtents;
  std::optional<FrameExtents> managerExtents;
};
// Read in few exchanges: the window's rectangle, parent and extents are asked
// together, then each parent up to the root's child, then that child's
// rectangle. nullopt when the window is gone or is the root.
std::optional<ClientAndFrame> ReadClientAndFrame(::Display* display, const WindowAtoms& atoms,
                                                 ::Window root, ::Window window);

}  // namespace vistrel::x11
