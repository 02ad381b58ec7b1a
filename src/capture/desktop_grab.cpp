#include "capture/desktop_grab.h"

#include "support/checked.h"

namespace vistrel {

Rect GetWindowBounds(platform::ScreenPlatform& screen, platform::WindowHandle window) {
  return screen.WindowBounds(window);
}

void DrawCursor(platform::ScreenPlatform& screen, const Rect& origin, Bitmap& target) {
  const platform::CursorState state = screen.CurrentCursor();
  std::int32_t hotX = 0;
  std::int32_t hotY = 0;
  screen.CursorHotSpot(state.cursor, hotX, hotY);
  const std::int32_t x = CheckedSub(CheckedSub(state.x, hotX), origin.left);
  const std::int32_t y = CheckedSub(CheckedSub(state.y, hotY), origin.top);
  if (target.HasPicture()) screen.DrawCursor(target, x, y, state.cursor);
}

void GrabDesktop(platform::ScreenPlatform& screen, Bitmap& bitmap) {
  const platform::WindowHandle desktop = screen.DesktopWindow();
  const Rect bounds = GetWindowBounds(screen, desktop);
  bitmap.SetSize(bounds.Width(), bounds.Height());
  if (bitmap.HasPicture()) screen.CopyDesktop(desktop, bitmap);
  DrawCursor(screen, bounds, bitmap);
}

}  // namespace vistrel
