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

// The screen and its windows, as the capture sees them.
class ScreenPlatform {
 public:
  virtual ~ScreenPlatform() = default;

  virtual WindowHandle DesktopWindow() = 0;
  // Where the desktop lies in screen coordinates: the smallest rectangle
  // holding every monitor (Windows' virtual screen, whose top-left is negative
  // when a monitor lies left of or above the primary one). Asked anew for
  // each capture, so a monitor added or removed is seen by the next one.
  virtual Rect DesktopBounds() = 0;
  // The monitors' rectangles in screen coordinates. Parts of the desktop that
  // no monitor shows (the corners two monitors of different heights leave)
  // hold no picture. Empty when the system cannot tell: the whole desktop is
  // then taken as one monitor.
  virtual std::vector<Rect> Monitors() { return {}; }
  // A window's outer rectangle (frame and caption included) in screen
  // coordinates, unclamped; (0, 0, 0, 0) for a window that is gone or for 0.
  virtual Rect WindowBounds(WindowHandle window) = 0;
  // The frame the user sees, where the system draws invisible resize borders
  // outside it (a compositor's extended frame); nullopt when it cannot tell.
  virtual std::optional<Rect> VisibleFrameBounds(WindowHandle) { return std::nullopt; }

  // Between HoldScreen and ReleaseScreen no other program may change what is
  // on the screen, so the desktop copy and the window list agree. Systems
  // that cannot hold it leave both empty.
  virtual void HoldScreen() {}
  virtual void ReleaseScreen() {}

  // An empty bitmap in the screen's pixel format whose pictures this platform
  // can draw into (the desktop copy and the cursor).
  virtual Bitmap NewScreenBitmap() = 0;
  // Copies the screen's pixels from screen point (desktop.left, desktop.top)
  // into the whole of target (a bitmap from NewScreenBitmap, desktop's size).
  // False when the system refused the copy (a locked or secure desktop):
  // target is then unchanged.
  virtual bool CopyDesktop(const Rect& desktop, Bitmap& target) = 0;
  // The screen's pixels from screen point (desktop.left, desktop.top), at
  // desktop's size, as the system hands them over; rows null when it refused.
  // Valid until the next call. By default CopyDesktop into a picture kept
  // from one call to the next (a new one only when the format changed);
  // systems whose screen copy is not yet in the capture's format hand over
  // their own rows with a converter, so the crop is the only pass over them.
  virtual GrabbedImage GrabScreen(const Rect& desktop);

  virtual CursorState CurrentCursor() = 0;
  // The cursor's hot spot, as signed pixel offsets; (0, 0) when unknown.
  virtual void CursorHotSpot(CursorHandle cursor, std::int32_t& x, std::int32_t& y) = 0;
  // At least the size DrawCursor covers from its top-left corner (a larger
  // one only costs a little copying); (0, 0) when there is nothing to draw.
  virtual void CursorSize(CursorHandle cursor, std::int32_t& width, std::int32_t& height) = 0;
  // Draws the cursor with its mask (inverting parts invert) at the size of
  // its own picture (the one its hot spot is measured in), first frame, with
  // its top-left corner at (x, y) of target.
  virtual void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y, CursorHandle cursor) = 0;

  // Top-level windows of every process, hidden ones too, topmost first: the
  // first one in the Z order of from's level, then each next; 0 after the last.
  virtual WindowHandle FirstWindow(WindowHandle from) = 0;
  virtual WindowHandle NextWindow(WindowHandle window) = 0;
  // At most 99 characters; empty when it cannot be read.
  virtual std::string ClassName(WindowHandle window) = 0;
  virtual WindowHandle ForegroundWindow() = 0;
  // The top-level window, as FirstWindow and NextWindow list them, that holds
  // window: the window itself on Windows; the frame a window manager put
  // around a client on X11. 0 when it is gone.
  virtual WindowHandle ListedWindowOf(WindowHandle window) { return window; }
  // nullopt when the window is gone or the system tells nothing of it.
  virtual std::optional<WindowFacts> Facts(WindowHandle) { return std::nullopt; }

 private:
  std::optional<Bitmap> copied_;  // GrabScreen's picture when it copies
};

}  // namespace vistrel::platform
