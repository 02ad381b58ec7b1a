#pragma once

// Runs of pixels on raw rows in a picture's own layout: the copy and the
// white fill every pass over a capture is made of. 32-bit runs are made
// opaque on the way where a picture leaves the program (crop, file, window).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vistrel::pixel_runs {

// The fourth byte of two pixels as a mask, built from bytes so that it holds
// whatever the machine's byte order.
inline std::uint64_t FourthByteMask() {
  const std::uint8_t bytes[8] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  std::uint64_t mask;
  std::memcpy(&mask, bytes, 8);
  return mask;
}

// Two pixels per 64-bit word, two words a step: as fast as memcpy here, where
// GCC at -O2 leaves a plain per-pixel loop unvectorised. memcpy keeps the
// loads free of alignment and aliasing assumptions. source and target must not
// overlap unless they are the same.
inline void CopyOpaque(std::uint8_t* target, const std::uint8_t* source, std::size_t pixels) {
  const std::uint64_t mask = FourthByteMask();
  std::size_t i = 0;
  for (; i + 4 <= pixels; i += 4) {
    std::uint64_t a, b;
    std::memcpy(&a, source + 4 * i, 8);
    std::memcpy(&b, source + 4 * i + 8, 8);
    a |= mask;
    b |= mask;
    std::memcpy(target + 4 * i, &a, 8);
    std::memcpy(target + 4 * i + 8, &b, 8);
  }
  std::uint32_t oneMask;
  std::memcpy(&oneMask, &mask, 4);  // the first pixel's half, in memory order
  for (; i < pixels; ++i) {
    std::uint32_t v;
    std::memcpy(&v, source + 4 * i, 4);
    v |= oneMask;
    std::memcpy(target + 4 * i, &v, 4);
  }
}

// Whether every fourth byte of the pixels is 255.
inline bool AllOpaque(const std::uint8_t* pixelsAt, std::size_t pixels) {
  const std::uint64_t mask = FourthByteMask();
  std::uint64_t all = mask;
  std::size_t i = 0;
  for (; i + 2 <= pixels; i += 2) {
    std::uint64_t two;
    std::memcpy(&two, pixelsAt + 4 * i, 8);
    all &= two;
  }
  if (i < pixels && pixelsAt[4 * i + 3] != 0xFF) return false;
  return (all & mask) == mask;
}

// In place: each step reads its pixels before it writes them back.
inline void MakeOpaque(std::uint8_t* pixelsAt, std::size_t pixels) {
  CopyOpaque(pixelsAt, pixelsAt, pixels);
}

// Sets pixels [x, x + count) of row to white, the stored value white (the
// palette index at 8 bits or fewer; 32 and 24 bits are all ones, 16 is
// 0x7FFF).
void FillWhiteRun(std::uint8_t* row, std::int32_t x, std::int32_t count, int bpp,
                  std::uint32_t white);

// Zeroes what pads a row of width pixels up to stride bytes: the spare bits
// of its last pixel byte and the bytes after it.
void ClearRowPadding(std::uint8_t* row, std::int32_t width, int bpp, std::size_t stride);

// Copies [sx, sx + count) of src to dx of dst, at depth bpp; the two may be
// the same row, overlapping included. With forceOpaque the fourth byte of
// 32-bit pixels becomes 255: GDI leaves it undefined, and decoders that read
// it as alpha would otherwise show holes.
void CopyRun(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx,
             std::int32_t count, int bpp, bool forceOpaque);

}  // namespace vistrel::pixel_runs
