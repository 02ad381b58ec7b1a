#pragma once

#include "platform/x11/xlib.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/screen_platform.h"
#include "platform/x11/cursor_blend.h"
#include "platform/x11/display.h"
#include "platform/x11/screen_requests.h"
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
// manager), its bounds the frame the user sees.
class X11ScreenPlatform final : public platform::ScreenPlatform {
 public:
  explicit X11ScreenPlatform(Display& display,
                             ScreenReading reading = ScreenReading::kSharedMemoryWhenLocal);
  ~X11ScreenPlatform() override;

  platform::WindowHandle DesktopWindow() override;
  // The root, read anew each time: a screen-size change (a monitor added,
  // `xrandr --fb`) is seen by the next capture.
  Rect DesktopBounds() override;
  std::vector<Rect> Monitors() override;
  Rect WindowBounds(platform::WindowHandle window) override;
  // The server is grabbed: other clients' requests wait (none fail) until
  // ReleaseScreen.
  void HoldScreen() override;
  void ReleaseScreen() override;
  Bitmap NewScreenBitmap() override;
  bool CopyDesktop(const Rect& desktop, Bitmap& target) override;
  // The server's own rows, in the shared-memory segment when there is one:
  // the crop converts them, after the server is let go.
  GrabbedImage GrabScreen(const Rect& desktop) override;
  // The cursor handle is the number of the cursor picture fetched with this
  // call; the picture is kept for CursorHotSpot and DrawCursor. 0 (nothing
  // drawn) without XFixes.
  platform::CursorState CurrentCursor() override;
  void CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x, std::int32_t& y) override;
  void CursorSize(platform::CursorHandle cursor, std::int32_t& width, std::int32_t& height) override;
  void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                  platform::CursorHandle cursor) override;
  // While the screen is held, the first call reads what the menu rule needs
  // of every top-level window in one exchange, and ClassName answers from
  // that until ReleaseScreen.
  platform::WindowHandle FirstWindow(platform::WindowHandle from) override;
  platform::WindowHandle NextWindow(platform::WindowHandle window) override;
  std::string ClassName(platform::WindowHandle window) override;
  platform::WindowHandle ForegroundWindow() override;
  // The root's child that holds a client: its window manager's frame.
  platform::WindowHandle ListedWindowOf(platform::WindowHandle window) override;
  // A window the window manager leaves alone (override-redirect) has no title
  // bar of its own; its process and the window it stands for are read only
  // for such a mapped one, or for a window not listed (the foreground client).
  std::optional<platform::WindowFacts> Facts(platform::WindowHandle window) override;

 private:
  ::Display* display_;
  ::Window root_;
  WindowAtoms atoms_;
  RootGrabber grabber_;
  MonitorReader monitors_;
  bool hasXFixes_ = false;
  platform::CursorHandle cursorSerial_ = 0;
  std::optional<CursorImage> cursor_;
  std::optional<ServerRowConverter> converter_;  // of the last GrabScreen
  // While the screen is held: the first answers, asked together.
  std::optional<ScreenRequests> held_;
  // The held answers, or for a question outside a capture fresh ones.
  template <typename Read>
  auto AskScreen(Read read);
  // The grab made as the screen was held, at the last capture's size.
  std::optional<ImageView> earlyGrab_;
  // The root's children, topmost first, as listed by the last FirstWindow,
  // and while the screen is held what the menu rule reads of each.
  std::vector<::Window> topLevels_;
  std::vector<std::optional<WindowTraits>> traits_;
  std::vector<WindowKin> kin_;  // of each listed window, while held
  // The active client, read with the list while held: its kin and parent.
  ::Window client_ = 0;
  std::optional<WindowKin> clientKin_;
  ::Window clientParent_ = 0;
  // What was read with the list while the screen was held: it holds only
  // until the screen is let go, or the list is made anew.
  void ForgetHeldReadings();
  // Whether window is one of the root's children the last FirstWindow listed.
  bool IsListed(::Window window) const;
  // What was read of a listed window, when it was; nullptr when not.
  const std::optional<WindowTraits>* HeldTraitsOf(::Window window) const;
  std::size_t nextIndex_ = 0;
};

}  // namespace vistrel::x11
