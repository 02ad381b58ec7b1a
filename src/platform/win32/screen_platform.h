#pragma once

#include <optional>
#include <utility>

#include "platform/screen_platform.h"
#include "platform/win32/dwm_frame.h"

namespace vistrel::win32 {

class Win32ScreenPlatform final : public platform::ScreenPlatform {
 public:
  // A cursor's hot spot and the size of its own pictures: what the system's
  // pointer size setting and the monitor's DPI made of it.
  struct CursorShape {
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  platform::WindowHandle DesktopWindow() override;
  // The virtual screen, read at every capture: a monitor plugged in or
  // removed (WM_DISPLAYCHANGE) is seen by the next one.
  Rect DesktopBounds() override;
  std::vector<Rect> Monitors() override;
  Rect WindowBounds(platform::WindowHandle window) override;
  std::optional<Rect> VisibleFrameBounds(platform::WindowHandle window) override;
  Bitmap NewScreenBitmap() override;
  bool CopyDesktop(const Rect& desktop, Bitmap& target) override;
  platform::CursorState CurrentCursor() override;
  void CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x, std::int32_t& y) override;
  void CursorSize(platform::CursorHandle cursor, std::int32_t& width, std::int32_t& height) override;
  void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                  platform::CursorHandle cursor) override;
  platform::WindowHandle FirstWindow(platform::WindowHandle from) override;
  platform::WindowHandle NextWindow(platform::WindowHandle window) override;
  std::string ClassName(platform::WindowHandle window) override;
  platform::WindowHandle ForegroundWindow() override;
  // The compositor is asked about cloaking only of a visible window.
  std::optional<platform::WindowFacts> Facts(platform::WindowHandle window) override;

 private:
  std::optional<CursorShape> ShapeOf(platform::CursorHandle cursor);

  DwmFrame dwm_;
  // The last cursor's shape, read once a capture.
  std::optional<std::pair<platform::CursorHandle, std::optional<CursorShape>>> shape_;
};

// The screen's pixel format: its bits per pixel times its planes, with the
// colour table the system gives a screen-compatible picture at 8 bits or fewer.
PixelFormat ScreenPixelFormat();

}  // namespace vistrel::win32
