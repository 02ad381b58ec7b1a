#include "platform/x11/cursor_blend.h"

#include <algorithm>
#include <limits>

namespace vistrel::x11 {

namespace {

struct Rgb {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
};

std::uint32_t Expand5(std::uint32_t value) { return (value * 255u + 15u) / 31u; }

Rgb ReadRgb(const Bitmap& target, std::int32_t x, std::int32_t y) {
  const std::uint32_t pixel = target.Pixel(x, y);
  switch (target.BitsPerPixel()) {
    case 32:
    case 24:
      return {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
    case 16:
      return {Expand5(pixel >> 10 & 0x1F), Expand5(pixel >> 5 & 0x1F), Expand5(pixel & 0x1F)};
    default: {
      const auto& palette = target.Format().palette;
      if (pixel >= palette.size()) return {};
      const PaletteEntry& e = palette[pixel];
      return {e.red, e.green, e.blue};
    }
  }
}

std::uint32_t NearestPaletteIndex(const std::vector<PaletteEntry>& palette, const Rgb& colour) {
  std::uint32_t best = 0;
  std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = int(palette[i].red) - int(colour.red);
    const int dg = int(palette[i].green) - int(colour.green);
    const int db = int(palette[i].blue) - int(colour.blue);
    const auto distance = std::uint32_t(dr * dr + dg * dg + db * db);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
    }
  }
  return best;
}

void WriteRgb(Bitmap& target, std::int32_t x, std::int32_t y, const Rgb& c) {
  switch (target.BitsPerPixel()) {
    case 32:
      target.SetPixel(x, y, 0xFF000000u | c.red << 16 | c.green << 8 | c.blue);
      break;
    case 24:
      target.SetPixel(x, y, c.red << 16 | c.green << 8 | c.blue);
      break;
    case 16:
      target.SetPixel(x, y, (c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
      break;
    default:
      target.SetPixel(x, y, NearestPaletteIndex(target.Format().palette, c));
      break;
  }
}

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
  for (std::int64_t py = top; py < bottom; ++py) {
    for (std::int64_t px = left; px < right; ++px) {
      const std::uint32_t argb =
          cursor.pixels[std::size_t(py - y) * std::size_t(cursor.width) + std::size_t(px - x)];
      const std::uint32_t alpha = argb >> 24;
      if (alpha == 0 && (argb & 0xFFFFFF) == 0) continue;  // fully transparent
      const auto bx = static_cast<std::int32_t>(px);
      const auto by = static_cast<std::int32_t>(py);
      const Rgb under = ReadRgb(target, bx, by);
      WriteRgb(target, bx, by,
               {Over(argb >> 16 & 0xFF, under.red, alpha), Over(argb >> 8 & 0xFF, under.green, alpha),
                Over(argb & 0xFF, under.blue, alpha)});
    }
  }
}

}  // namespace vistrel::x11
