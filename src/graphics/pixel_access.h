#pragma once

// One pixel of a row in a picture's own layout, and the colour it stands
// for: the one place that knows how each depth stores a pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/pixel_format.h"

namespace vistrel {

// A pixel's stored value: the bytes of 32 and 24 bits read little-endian
// (blue lowest), the 16-bit word, or the palette index, packed depths with
// the leftmost pixel in the most significant bits.
inline std::uint32_t ReadPixel(const std::uint8_t* row, std::int32_t x, int bpp) {
  switch (bpp) {
    case 32: {
      const std::uint8_t* p = row + std::size_t(x) * 4;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
             std::uint32_t(p[3]) << 24;
    }
    case 24: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    case 16: {
      const std::uint8_t* p = row + std::size_t(x) * 2;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
    }
    case 8:
      return row[x];
    default: {
      const std::size_t bit = std::size_t(x) * unsigned(bpp);
      const unsigned shift = 8 - unsigned(bpp) - unsigned(bit % 8);
      return (row[bit / 8] >> shift) & ((1u << bpp) - 1);
    }
  }
}

// Stores value as ReadPixel reads it, keeping only the bits the depth holds.
inline void WritePixel(std::uint8_t* row, std::int32_t x, int bpp, std::uint32_t value) {
  switch (bpp) {
    case 32: {
      std::uint8_t* p = row + std::size_t(x) * 4;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      p[2] = std::uint8_t(value >> 16);
      p[3] = std::uint8_t(value >> 24);
      return;
    }
    case 24: {
      std::uint8_t* p = row + std::size_t(x) * 3;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      p[2] = std::uint8_t(value >> 16);
      return;
    }
    case 16: {
      std::uint8_t* p = row + std::size_t(x) * 2;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      return;
    }
    case 8:
      row[x] = std::uint8_t(value);
      return;
    default: {
      const std::size_t bit = std::size_t(x) * unsigned(bpp);
      const unsigned shift = 8 - unsigned(bpp) - unsigned(bit % 8);
      const unsigned mask = ((1u << bpp) - 1) << shift;
      std::uint8_t& b = row[bit / 8];
      b = std::uint8_t((b & ~mask) | ((value << shift) & mask));
      return;
    }
  }
}

// A colour with 8 bits a channel.
struct Rgb {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
};

// The palette entry nearest to colour; among equally near ones the lowest
// index, so an exact match always wins.
std::uint32_t NearestPaletteIndex(const std::vector<PaletteEntry>& palette, const Rgb& colour);

// The colour a stored pixel of format shows: 5-bit channels widened to 8
// bits with rounding, an index past the palette black.
Rgb ColourOfPixel(const PixelFormat& format, std::uint32_t pixel);

// The stored pixel that shows colour in format: 32 bits opaque, 5-bit
// channels cut from the top of each byte, the nearest palette entry.
std::uint32_t PixelOfColour(const PixelFormat& format, const Rgb& colour);

}  // namespace vistrel
