#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"

namespace vistrel {

// How a picture is laid out as a PNG, whatever library writes it. The
// picture is opaque, so there is never an alpha channel: 16 bits and above
// become 8-bit RGB, 8 bits and fewer a palette image at the picture's own
// depth (its rows are already packed the way PNG packs indexes).
struct PngLayout {
  bool indexed = false;
  int bitDepth = 8;  // bits per sample: 8 for RGB; 8, 4 or 1 for indexes
  // 16-bit pictures hold 5 bits a channel; PNG readers are told so (sBIT).
  int significantBits = 8;
  // Bytes of one PNG row before filtering.
  std::size_t rowBytes = 0;
};

PngLayout PngLayoutOf(const Bitmap& bitmap);

// The palette as PNG stores it (red, green, blue), always 2^depth entries:
// indexes past the system's own table show black instead of making the file
// one that strict readers refuse.
std::vector<std::uint8_t> PngPalette(const Bitmap& bitmap);

// Row y of a picture of 16 bits and above as blue, green, red bytes, 3 *
// width of them: the 32-bit fourth byte left out. Each 5-bit channel of a
// 16-bit (5-5-5) picture becomes 8 bits by repeating its top bits (v << 3 |
// v >> 2), as PNG readers widen a channel with fewer significant bits: 31
// gives 255, 0 gives 0, and the top 5 bits are the original.
void PutRowAsBgr(const Bitmap& bitmap, std::int32_t y, std::uint8_t* out);

// The same row in PNG's own order: red, green, blue.
void PutRowAsRgb(const Bitmap& bitmap, std::int32_t y, std::uint8_t* out);

}  // namespace vistrel
