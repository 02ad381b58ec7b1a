#include "platform/x11/cursor_blend.h"

#include <algorithm>

#include "graphics/pixel_access.h"

namespace vistrel::x11 {

namespace {

// Premultiplied "over": the cursor's channel already carries its alpha.
std::uint32_t Over(std::uint32_t cursor, std::uint32_t picture, std::uint32_t alpha) {
  return std::min<std::uint32_t>(255u, cursor + (picture * (255u - alpha) + 127u) / 255u);
}

}  // namespace

void BlendCursor(Bitmap& target, std::int32_t x, std::int32_t y, const CursorImage& cursor) {
  if (!target.HasPicture() || cursor.width <= 0 || cursor.height <= 0) return;
  if (cursor.pixels.size() < std::size_t(cursor.width) * std::size_t(cursor.height)) return;
  // In 64 bits: a cursor far off the picture must not wrap back onto it.
  const std::int64_t left = std::max<std::int64_t>(0, x);
  const std::int64_t top = std::max<std::int64_t>(0, y);
  const std::int64_t right = std::min<std::int64_t>(target.Width(), std::int64_t{x} + cursor.width);
  const std::int64_t bottom = std::min<std::int64_t>(target.Height(), std::int64_t{y} + cursor.height);
  const PixelFormat& format = target.Format();
  for (std::int64_t py = top; py < bottom; ++py) {
    for (std::int64_t px = left; px < right; ++px) {
      const std::uint32_t argb =
          cursor.pixels[std::size_t(py - y) * std::size_t(cursor.width) + std::size_t(px - x)];
      const std::uint32_t alpha = argb >> 24;
      if (alpha == 0 && (argb & 0xFFFFFF) == 0) continue;  // fully transparent
      const auto bx = static_cast<std::int32_t>(px);
      const auto by = static_cast<std::int32_t>(py);
      const Rgb under = ColourOfPixel(format, target.Pixel(bx, by));
      target.SetPixel(bx, by,
                      PixelOfColour(format, {Over(argb >> 16 & 0xFF, under.red, alpha),
                                             Over(argb >> 8 & 0xFF, under.green, alpha),
                                             Over(argb & 0xFF, under.blue, alpha)}));
    }
  }
}

}  // namespace vistrel::x11
