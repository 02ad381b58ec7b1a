#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"

namespace vistrel::x11 {

// A cursor picture as XFixes hands it out: premultiplied ARGB, alpha in the
// top byte, rows top-down; the hot spot is the pixel on the pointer.
struct CursorImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t hotX = 0;
  std::int32_t hotY = 0;
  std::vector<std::uint32_t> pixels;  // width * height
};

// Lays the cursor over target with its top-left pixel at (x, y): each colour
// channel becomes cursor + picture * (255 - alpha) / 255. Only the part inside
// the picture is drawn; x and y may be negative or past its edges. Indexed
// pictures take the palette entry nearest to the blended colour.
void BlendCursor(Bitmap& target, std::int32_t x, std::int32_t y, const CursorImage& cursor);

}  // namespace vistrel::x11
