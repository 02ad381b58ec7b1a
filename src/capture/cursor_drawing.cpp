#include "capture/cursor_drawing.h"

#include <algorithm>

#include "support/checked.h"

namespace vistrel {

void DrawCursorInside(platform::ScreenPlatform& screen, const platform::CursorState& state,
                      const Rect& origin, const Region& region, const Rect& box, Bitmap& result,
                      std::optional<Bitmap>& patch) {
  // Placed on the desktop first, so a position out of range fails as when
  // the cursor was drawn there.
  std::int32_t hotX = 0;
  std::int32_t hotY = 0;
  screen.CursorHotSpot(state.cursor, hotX, hotY);
  const std::int32_t x = CheckedSub(CheckedSub(state.x, hotX), origin.left);
  const std::int32_t y = CheckedSub(CheckedSub(state.y, hotY), origin.top);
  const platform::CursorHandle cursor = state.cursor;
  if (!result.HasPicture() || cursor == 0) return;
  std::int32_t width = 0;
  std::int32_t height = 0;
  screen.CursorSize(cursor, width, height);
  // In 64 bits: a cursor far off the picture must not wrap back onto it.
  const std::int64_t left = std::int64_t{x} + origin.left;
  const std::int64_t top = std::int64_t{y} + origin.top;
  const std::int64_t clipLeft = std::max<std::int64_t>(left, box.left);
  const std::int64_t clipTop = std::max<std::int64_t>(top, box.top);
  const std::int64_t clipRight = std::min<std::int64_t>(left + std::max(width, 0), box.right);
  const std::int64_t clipBottom = std::min<std::int64_t>(top + std::max(height, 0), box.bottom);
  if (clipLeft >= clipRight || clipTop >= clipBottom) return;
  const Rect area{std::int32_t(clipLeft), std::int32_t(clipTop), std::int32_t(clipRight),
                  std::int32_t(clipBottom)};

  // The patch holds the result's pixels under the cursor; only those inside
  // the region are the desktop's, and only those go back.
  // Made by the platform, so it can draw into it.
  if (!patch || !(patch->Format() == result.Format())) patch = screen.NewScreenBitmap();
  patch->SetSize(area.Width(), area.Height());
  for (std::int32_t row = area.top; row < area.bottom; ++row)
    patch->CopySpan(result, area.left - box.left, row - box.top, 0, row - area.top, area.Width());
  screen.DrawCursor(*patch, std::int32_t(left - area.left), std::int32_t(top - area.top), cursor);
  for (const Region::Band& band : region.Bands(area))
    for (std::int32_t row = band.top; row < band.bottom; ++row)
      for (const Region::Span& span : band.spans)
        result.CopySpan(*patch, span.left - area.left, row - area.top, span.left - box.left,
                        row - box.top, span.right - span.left);
}

}  // namespace vistrel
