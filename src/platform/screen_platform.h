#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/grabbed_image.h"
#include "platform/types.h"
#include "support/rect.h"

namespace vistrel::platform {

using CursorHandle = std::uintptr_t;

// What the system says of the mouse cursor: its handle (0 when there is
// none) and the screen point it stands on.
struct CursorState {
  CursorHandle cursor = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// What a top-level window shows of itself, for telling whether it stands
// over the foreground window on that window's behalf (a toolkit's menu, a
// drop-down list, a tooltip).
struct WindowFacts {
  bool shown = false;         // visible, and not hidden by the compositor (cloaked)
  bool captioned = false;     // a title bar of its own: a main window or a dialog
  bool clickThrough = false;  // layered and transparent to the mouse: a drop shadow
  std::uint64_t process = 0;  // the process that made it; 0 when unknown
  // The thread of that process that runs it, where the system has one per
  // window (Windows); 0 elsewhere.
  std::uint64_t thread = 0;
  WindowHandle owner = 0;  // the window it was opened for, when the system records one
};

// The class name the capture looks for: what Windows names its popup menus,
// and what other systems name the windows they take for open menus.
inline constexpr const char* kMenuWindowClass = "#32768";

// One top-level window as a screen reading gives it.
struct ListedWindow {
  WindowHandle handle = 0;
  // At most 99 characters; empty when it cannot be read.
  std::string className;
  // nullopt when the window is gone or the system tells nothing of it.
  std::optional<WindowFacts> facts;
  // Its outer rectangle (frame and caption included) in screen coordinates,
  // unclamped; (0, 0, 0, 0) for a window that is gone.
  Rect bounds;
  // The frame the user sees, where the system draws invisible resize borders
  // or a shadow outside it (a compositor's extended frame, a window manager's
  // larger frame window); nullopt when it cannot tell.
  std::optional<Rect> visibleFrame;
};

// What a capture needs to know of the screen, read in one go: while the
// screen is held it all agrees with the picture taken after it.
struct ScreenReading {
  // Where the desktop lies in screen coordinates: the smallest rectangle
  // holding every monitor (Windows' virtual screen, whose top-left is negative
  // when a monitor lies left of or above the primary one). Read anew at each
  // capture, so a monitor added or removed is seen by the next one.
  Rect desktop;
  // The monitors' rectangles in screen coordinates. Parts of the desktop that
  // no monitor shows (the corners two monitors of different heights leave)
  // hold no picture. Empty when the system cannot tell: the whole desktop is
  // then taken as one monitor.
  std::vector<Rect> monitors;
  CursorState cursor;
  // Top-level windows of every process, hidden ones too, topmost first, from
  // the first one in the Z order of the level of the window the reading was
  // asked for. Of a window below the foreground window that is no menu the
  // capture needs only the class: a system for which each question costs a
  // call may leave its facts and bounds out.
  std::vector<ListedWindow> windows;
  // The foreground window (handle 0 when there is none), with what it shows
  // of itself and its bounds. It need not be listed: on X11 it is the client
  // inside a window manager's frame.
  ListedWindow foreground;
  // The listed window that holds the foreground one: the window itself on
  // Windows, the frame a window manager put around the client on X11; 0 when
  // there is none or it is gone.
  WindowHandle foregroundListedAs = 0;
};

// The screen and its windows, as the capture sees them.
class ScreenPlatform {
 public:
  virtual ~ScreenPlatform() = default;

  // Between HoldScreen and ReleaseScreen no other program may change what is
  // on the screen, so the reading and the picture agree. Systems that cannot
  // hold it leave both empty.
  virtual void HoldScreen() {}
  virtual void ReleaseScreen() {}

  // Everything a capture asks of the screen, in one call: systems that list
  // their windows in one exchange answer it in one. applicationWindow names
  // the level the window list starts at.
  virtual ScreenReading ReadScreen(WindowHandle applicationWindow) = 0;

  // An empty bitmap in the screen's pixel format whose pictures this platform
  // can draw into (the cursor).
  virtual Bitmap NewScreenBitmap() = 0;
  // The picture of area (screen coordinates, inside the desktop the last
  // reading gave), area's size, as the system hands it over: pixel (x, y)
  // shows screen point (area.left + x, area.top + y). rows is null when the
  // system refused the copy (a locked or secure desktop): the capture is then
  // white, never an earlier picture. Valid until the next call. Systems
  // whose copy is not yet in the capture's format hand over their own rows
  // with a converter, so the crop is the only pass over them.
  virtual GrabbedImage GrabArea(const Rect& area) = 0;

  // The cursor's hot spot, as signed pixel offsets; (0, 0) when unknown.
  virtual void CursorHotSpot(CursorHandle cursor, std::int32_t& x, std::int32_t& y) = 0;
  // At least the size DrawCursor covers from its top-left corner (a larger
  // one only costs a little copying); (0, 0) when there is nothing to draw.
  virtual void CursorSize(CursorHandle cursor, std::int32_t& width, std::int32_t& height) = 0;
  // Draws the cursor with its mask (inverting parts invert) at the size of
  // its own picture (the one its hot spot is measured in), first frame, with
  // its top-left corner at (x, y) of target.
  virtual void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y, CursorHandle cursor) = 0;
};

}  // namespace vistrel::platform
