#include "capture/desktop_grab.h"

#include <optional>

#include "support/checked.h"

namespace vistrel {

Rect GetWindowBounds(platform::ScreenPlatform& screen, platform::WindowHandle window) {
  return screen.WindowBounds(window);
}

Rect GetVisibleWindowBounds(platform::ScreenPlatform& screen, platform::WindowHandle window) {
  if (const std::optional<Rect> frame = screen.VisibleFrameBounds(window)) return *frame;
  return GetWindowBounds(screen, window);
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
  // The picture is kept from the last capture; a refused copy (a locked or
  // secure desktop) must not pass the earlier screen off as this one.
  if (bitmap.HasPicture() && !screen.CopyDesktop(desktop, bitmap)) bitmap.FillWhite();
  DrawCursor(screen, bounds, bitmap);
}

}  // namespace vistrel
