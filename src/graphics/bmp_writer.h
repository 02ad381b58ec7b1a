#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/byte_sink.h"

namespace vistrel {

// Writes a bitmap as a BMP file with a 40-byte BITMAPINFOHEADER at the
// bitmap's own depth, rows bottom-up, colour table for 8 bits or fewer. A
// bitmap without a picture writes nothing. The fourth byte of 32-bit pixels is
// written as 255, since many decoders read it as alpha.
void WriteBmp(const Bitmap& bitmap, ByteSink& sink);

// The whole file in memory (tests and small pictures).
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

}  // namespace vistrel
