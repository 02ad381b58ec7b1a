/*
 * Translates between stored pixel values and 8-bit colours by depth; palette depths use a linear
 * search one way and a bounds-checked lookup the other.
 */
#include "graphics/pixel_access.h"

#include <limits>

namespace vistrel {

std::uint32_t NearestPaletteIndex(const std::vector<PaletteEntry>& palette, const Rgb& colour) {
  std::uint32_t best = 0;
  std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = int(palette[i].red) - int(colour.red);
    const int dg = int(palette[i].green) - int(colour.green);
    const int db = int(palette[i].blue) - int(colour.blue);
    // At most 3 * 255 * 255 = 195075, so the first entry always beats the starting maximum; an
    // empty palette yields 0.
    const auto distance = std::uint32_t(dr * dr + dg * dg + db * db);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
    }
  }
  return best;
}

Rgb ColourOfPixel(const PixelFormat& format, std::uint32_t pixel) {
  // Adding 15 before dividing by 31 rounds to nearest: 16 gives 4095 / 31 = 132, and 31 gives 255.
  const auto expand5 = [](std::uint32_t value) { return (value * 255u + 15u) / 31u; };
  switch (format.bitsPerPixel) {
    case 32:
    case 24:
      return {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF};
    case 16:
      return {expand5(pixel >> 10 & 0x1F), expand5(pixel >> 5 & 0x1F), expand5(pixel & 0x1F)};
    default: {
      if (pixel >= format.palette.size()) return {};
      const PaletteEntry& e = format.palette[pixel];
      return {e.red, e.green, e.blue};
    }
  }
}

std::uint32_t PixelOfColour(const PixelFormat& format, const Rgb& c) {
  switch (format.bitsPerPixel) {
    // Channels must not exceed 255, or they would spill into the neighbouring field.
    case 32: return 0xFF000000u | c.red << 16 | c.green << 8 | c.blue;
    case 24: return c.red << 16 | c.green << 8 | c.blue;
    case 16: return (c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3);
    default: return NearestPaletteIndex(format.palette, c);
  }
}

}  // namespace vistrel
