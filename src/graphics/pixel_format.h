#pragma once

#include <cstdint>
#include <vector>

namespace vistrel {

// One colour-table entry, in the order the BMP file stores it.
struct PaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// The layout of a picture's pixels, which is the screen's own depth.
//  32: B, G, R, X bytes;  24: B, G, R;  16: little-endian word, 5-5-5 (red in
//  bits 10-14, green 5-9, blue 0-4) whatever the screen's own 16-bit layout;
//  8, 4, 1: indexes into the palette, packed most significant bits first.
struct PixelFormat {
  int bitsPerPixel = 32;
  std::vector<PaletteEntry> palette;  // only for 8 bits or fewer

  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

}  // namespace vistrel
