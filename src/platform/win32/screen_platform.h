#pragma once

#include <optional>
#include <utility>

#include <windows.h>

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

  // The virtual screen and the monitors, read at every capture: a monitor
  // plugged in or removed (WM_DISPLAYCHANGE) is seen by the next one. The
  // windows from the first of applicationWindow's level on, each with its
  // class; the foreground window, those above it and every menu also with
  // their facts (the compositor is asked about cloaking only of a visible
  // window), outer rectangle and DWM's extended frame. Of the other windows
  // below the foreground window the capture asks nothing more.
  platform::ScreenReading ReadScreen(platform::WindowHandle applicationWindow) override;
  Bitmap NewScreenBitmap() override;
  // A copy of the screen DC's area, layered windows included, into a DIB
  // section kept from one capture to the next (a new one when the size or
  // the screen's format changed).
  GrabbedImage GrabArea(const Rect& area) override;
  void CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x, std::int32_t& y) override;
  void CursorSize(platform::CursorHandle cursor, std::int32_t& width, std::int32_t& height) override;
  void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                  platform::CursorHandle cursor) override;

 private:
  std::optional<CursorShape> ShapeOf(platform::CursorHandle cursor);
  enum class WindowDetail { kClassOnly, kAll };
  platform::ListedWindow ReadWindow(HWND window, WindowDetail detail) const;
  platform::CursorState ReadCursor();

  DwmFrame dwm_;
  // The last cursor's shape, read once a capture.
  std::optional<std::pair<platform::CursorHandle, std::optional<CursorShape>>> shape_;
  std::optional<Bitmap> copied_;  // GrabArea's picture
};

// The screen's pixel format: its bits per pixel times its planes, with the
// colour table the system gives a screen-compatible picture at 8 bits or fewer.
PixelFormat ScreenPixelFormat();

}  // namespace vistrel::win32
