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

Rect GrabDesktop(platform::ScreenPlatform& screen, Bitmap& bitmap) {
  const Rect bounds = screen.DesktopBounds();
  bitmap.SetSize(bounds.Width(), bounds.Height());
  // The picture is kept from the last capture; a refused copy (a locked or
  // secure desktop) must not pass the earlier screen off as this one.
  if (bitmap.HasPicture() && !screen.CopyDesktop(bounds, bitmap)) bitmap.FillWhite();
  DrawCursor(screen, bounds, bitmap);
  return bounds;
}

Region ShownDesktop(platform::ScreenPlatform& screen, const Rect& desktop) {
  Region shown;
  for (const Rect& monitor : screen.Monitors()) shown.Add(monitor.Intersect(desktop));
  if (shown.IsEmpty()) shown.Add(desktop);
  return shown;
}

}  // namespace vistrel
