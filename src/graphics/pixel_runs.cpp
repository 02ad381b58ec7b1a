#include "graphics/pixel_runs.h"

#include <functional>

#include "graphics/pixel_access.h"

namespace vistrel::pixel_runs {
namespace {

bool IsPacked(int bpp) { return bpp < 8; }

// A byte filled with the white index repeated, for the packed depths and 8.
std::uint8_t RepeatedByte(std::uint32_t index, int bpp) {
  std::uint32_t byte = 0;
  for (int shift = 0; shift < 8; shift += bpp) byte |= index << shift;
  return std::uint8_t(byte);
}

// Whether two byte ranges share memory. std::less orders pointers into
// different pictures too, which the built-in < does not promise.
bool Overlap(const std::uint8_t* a, std::size_t aBytes, const std::uint8_t* b,
             std::size_t bBytes) {
  const std::less<const std::uint8_t*> before;
  return before(a, b + bBytes) && before(b, a + aBytes);
}

// Pixel by pixel, in the direction that survives an overlap within one row.
void CopyPixelsOneByOne(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src,
                        std::int32_t sx, std::int32_t count, int bpp) {
  const bool backwards = dst == src && dx > sx;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t k = backwards ? count - 1 - i : i;
    WritePixel(dst, dx + k, bpp, ReadPixel(src, sx + k, bpp));
  }
}

}  // namespace

void FillWhiteRun(std::uint8_t* row, std::int32_t x, std::int32_t count, int bpp,
                  std::uint32_t white) {
  if (count <= 0) return;
  switch (bpp) {
    case 32:
    case 24:
      // White is all ones in both.
      std::memset(row + std::size_t(x) * unsigned(bpp / 8), 0xFF,
                  std::size_t(count) * unsigned(bpp / 8));
      return;
    case 16: {
      // 0x7FFF little-endian, stored a block at a time so the stores go wide.
      static constexpr std::uint8_t kBlock[32] = {
          0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F,
          0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F};
      std::uint8_t* p = row + std::size_t(x) * 2;
      const std::size_t bytes = std::size_t(count) * 2;
      std::size_t i = 0;
      for (; i + sizeof kBlock <= bytes; i += sizeof kBlock) std::memcpy(p + i, kBlock, sizeof kBlock);
      std::memcpy(p + i, kBlock, bytes - i);
      return;
    }
    case 8:
      std::memset(row + x, int(white), std::size_t(count));
      return;
    default: {
      const std::int32_t perByte = 8 / bpp;
      std::int32_t end = x + count;
      while (x < end && x % perByte != 0) WritePixel(row, x++, bpp, white);
      const std::int32_t wholeBytes = (end - x) / perByte;
      std::memset(row + x / perByte, RepeatedByte(white, bpp), std::size_t(wholeBytes));
      x += wholeBytes * perByte;
      while (x < end) WritePixel(row, x++, bpp, white);
      return;
    }
  }
}

void ClearRowPadding(std::uint8_t* row, std::int32_t width, int bpp, std::size_t stride) {
  const std::uint64_t bits = std::uint64_t(std::uint32_t(width)) * std::uint32_t(bpp);
  const std::size_t pixelBytes = std::size_t((bits + 7) / 8);
  if (const unsigned spare = unsigned(pixelBytes * 8 - bits); spare != 0)
    row[pixelBytes - 1] &= std::uint8_t(0xFF << spare);
  std::memset(row + pixelBytes, 0, stride - pixelBytes);
}

void CopyRun(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx,
             std::int32_t count, int bpp, bool forceOpaque) {
  if (count <= 0) return;
  if (!IsPacked(bpp)) {
    const std::size_t bytesPerPixel = unsigned(bpp / 8);
    std::uint8_t* d = dst + std::size_t(dx) * bytesPerPixel;
    const std::uint8_t* s = src + std::size_t(sx) * bytesPerPixel;
    const std::size_t bytes = std::size_t(count) * bytesPerPixel;
    if (bpp != 32 || !forceOpaque) {
      std::memmove(d, s, bytes);
      return;
    }
    if (Overlap(d, bytes, s, bytes)) {
      std::memmove(d, s, bytes);
      MakeOpaque(d, std::size_t(count));
    } else {
      CopyOpaque(d, s, std::size_t(count));
    }
    return;
  }
  const std::int32_t perByte = 8 / bpp;
  const bool sameBitOffset = sx % perByte == dx % perByte;
  // From the row's start to the span's last byte: wider than the span, which
  // at worst sends a copy between neighbouring rows the slow way.
  const std::size_t srcBytes = ((std::size_t(sx) + std::size_t(count)) * unsigned(bpp) + 7) / 8;
  const std::size_t dstBytes = ((std::size_t(dx) + std::size_t(count)) * unsigned(bpp) + 7) / 8;
  if (!sameBitOffset || Overlap(dst, dstBytes, src, srcBytes)) {
    CopyPixelsOneByOne(dst, dx, src, sx, count, bpp);
    return;
  }
  std::int32_t done = 0;
  while (done < count && (sx + done) % perByte != 0) {
    WritePixel(dst, dx + done, bpp, ReadPixel(src, sx + done, bpp));
    ++done;
  }
  const std::int32_t wholeBytes = (count - done) / perByte;
  std::memcpy(dst + (dx + done) / perByte, src + (sx + done) / perByte, std::size_t(wholeBytes));
  done += wholeBytes * perByte;
  for (; done < count; ++done) WritePixel(dst, dx + done, bpp, ReadPixel(src, sx + done, bpp));
}


}  // namespace vistrel::pixel_runs
