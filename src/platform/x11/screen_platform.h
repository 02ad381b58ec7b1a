#pragma once

#include "platform/x11/xlib.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen_platform.h"
#include "platform/x11/cursor_blend.h"
#include "platform/x11/display.h"
#include "platform/x11/image_conversion.h"
#include "platform/x11/monitors.h"
#include "platform/x11/root_grabber.h"
#include "platform/x11/window_info.h"

namespace vistrel::x11 {

// The screen and its windows on an X server, through the program's own
// connection. Windows are X window ids. The top-level windows are the root's
// children; those the menu rule accepts are named with the menu class the
// capture looks for, every other one has an empty class name. The foreground
// window is the active client (or the focused top-level with no window
// manager), its visible frame the frame the user sees.
class X11ScreenPlatform final : public platform::ScreenPlatform {
 public:
  explicit X11ScreenPlatform(Display& display,
                             ScreenReading reading = ScreenReading::kSharedMemoryWhenLocal);
  ~X11ScreenPlatform() override;

  // The root, whose pictures the capture takes and whose children it lists.
  platform::WindowHandle Root() const { return root_; }

  // The server is grabbed: other clients' requests wait (none fail) until
  // ReleaseScreen.
  void HoldScreen() override;
  void ReleaseScreen() override;
  // The root's size (read anew each time: `xrandr --fb` is seen by the next
  // capture), its children with what the menu rule, the popup rule and the
  // bounds need of each, and the active client, all asked in one exchange;
  // then the client's frame, the monitors and the cursor. A listed window the
  // window manager leaves alone (override-redirect) has no title bar of its
  // own; its process and the window it stands for are read only for such a
  // mapped one. The cursor handle is the number of the cursor picture
  // fetched with the reading; the picture is kept for CursorHotSpot and
  // DrawCursor. Cursor 0 (nothing drawn) without XFixes.
  platform::ScreenReading ReadScreen(platform::WindowHandle applicationWindow) override;
  Bitmap NewScreenBitmap() override;
  // The server's own rows, in the shared-memory segment when there is one:
  // the crop converts them, after the server is let go.
  GrabbedImage GrabArea(const Rect& area) override;
  void CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x, std::int32_t& y) override;
  void CursorSize(platform::CursorHandle cursor, std::int32_t& width, std::int32_t& height) override;
  void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                  platform::CursorHandle cursor) override;

 private:
  platform::CursorState ReadCursor();
  // The active client, or with no window manager the focused top-level.
  ::Window Foreground(const std::optional<::Window>& active);

  ::Display* display_;
  ::Window root_;
  WindowAtoms atoms_;
  RootGrabber grabber_;
  MonitorReader monitors_;
  bool hasXFixes_ = false;
  platform::CursorHandle cursorSerial_ = 0;
  std::optional<CursorImage> cursor_;
  std::optional<ServerRowConverter> converter_;  // of the last GrabArea
};

}  // namespace vistrel::x11
