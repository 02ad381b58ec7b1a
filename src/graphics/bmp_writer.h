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

// The same picture as a packed device-independent bitmap, the clipboard's
// CF_DIB: the file without its 14-byte file header (information header,
// colour table, bottom-up rows). A bitmap without a picture writes nothing.
void WritePackedDib(const Bitmap& bitmap, ByteSink& sink);
// Its length in bytes; 0 without a picture. Raises "Integer overflow" when
// the picture is too large for the format's 32-bit sizes.
std::size_t PackedDibSize(const Bitmap& bitmap);

// The whole file in memory (tests and small pictures).
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

}  // namespace vistrel
