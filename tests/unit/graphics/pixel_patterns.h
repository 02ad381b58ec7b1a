#pragma once

// Formats and pixel patterns shared by the graphics tests: every pixel gets a
// value that depends on its position, so a pixel that lands in the wrong place,
// row order or colour channel shows up.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/pixel_format.h"

namespace vistrel::graphics_test {

inline PixelFormat Palette(int bitsPerPixel, int entries) {
  PixelFormat format{bitsPerPixel, {}};
  for (int i = 0; i < entries; ++i) {
    // Blue alone tells every entry apart; red and green vary so that a
    // decoder mixing up channels fails too.
    format.palette.push_back({std::uint8_t(i * 255 / (entries > 1 ? entries - 1 : 1)),
                              std::uint8_t(i * 37 + 11), std::uint8_t(200 - i * 13), 0});
  }
  return format;
}

inline std::vector<PixelFormat> AllDepths() {
  return {PixelFormat{32, {}}, PixelFormat{24, {}}, PixelFormat{16, {}},
          Palette(8, 256),     Palette(4, 16),      Palette(1, 2)};
}

inline std::string DepthName(const PixelFormat& format) {
  return std::to_string(format.bitsPerPixel) + "bit";
}

inline std::uint32_t PatternValue(const PixelFormat& format, std::int32_t x, std::int32_t y) {
  std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  switch (format.bitsPerPixel) {
    case 32: return h;
    case 24: return h & 0xFFFFFFu;
    case 16: return h & 0xFFFFu;
    default: return h % std::uint32_t(format.palette.size());
  }
}

inline void PaintPattern(Bitmap& bitmap) {
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x)
      bitmap.SetPixel(x, y, PatternValue(bitmap.Format(), x, y));
}

inline Bitmap PatternBitmap(const PixelFormat& format, std::int32_t width, std::int32_t height) {
  Bitmap bitmap(format);
  bitmap.SetSize(width, height);
  PaintPattern(bitmap);
  return bitmap;
}

}  // namespace vistrel::graphics_test
