#pragma once

#include "platform/screen_platform.h"
#include "platform/win32/dwm_frame.h"

namespace vistrel::win32 {

class Win32ScreenPlatform final : public platform::ScreenPlatform {
 public:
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
  DwmFrame dwm_;
};

// The screen's pixel format: its bits per pixel times its planes, with the
// colour table the system gives a screen-compatible picture at 8 bits or fewer.
PixelFormat ScreenPixelFormat();

}  // namespace vistrel::win32
