/*
 * Derives a PNG's sample layout from a bitmap's depth and supplies the palette or the converted
 * rows to go with it. Depths up to 8 bits are described as indexes and take their colours from the
 * palette; deeper ones go row by row through one template, whose offsets decide the channel order.
 * Nothing is kept between calls, and the caller provides each row's output.
 */
#include "graphics/png_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vistrel {
namespace {

constexpr std::array<std::uint8_t, 32> kWiden5 = [] {
  std::array<std::uint8_t, 32> table{};
  for (unsigned v = 0; v < 32; ++v) table[v] = std::uint8_t(v << 3 | v >> 2);
  return table;
}();

}  // namespace

PngLayout PngLayoutOf(const Bitmap& bitmap) {
  PngLayout layout;
  const std::size_t width = std::size_t(std::max(bitmap.Width(), 0));
  if (bitmap.BitsPerPixel() <= 8) {
    layout.indexed = true;
    layout.bitDepth = bitmap.BitsPerPixel();
    layout.significantBits = layout.bitDepth;
    // Rounds up to whole bytes: 10 pixels at 1 bit give (10 + 7) / 8 = 2.
    layout.rowBytes = (width * std::size_t(layout.bitDepth) + 7) / 8;
  } else {
    layout.significantBits = bitmap.BitsPerPixel() == 16 ? 5 : 8;
    layout.rowBytes = width * 3;
  }
  return layout;
}

std::vector<std::uint8_t> PngPalette(const Bitmap& bitmap) {
  const std::size_t entries = std::size_t(1) << bitmap.BitsPerPixel();
  std::vector<std::uint8_t> palette(3 * entries, 0);
  const auto& table = bitmap.Format().palette;
  // Both bounds matter: a longer table is cut at the depth's limit, a shorter one leaves the zeros
  // in place.
  for (std::size_t i = 0; i < table.size() && i < entries; ++i) {
    palette[3 * i] = table[i].red;
    palette[3 * i + 1] = table[i].green;
    palette[3 * i + 2] = table[i].blue;
  }
  return palette;
}

namespace {

// Row y of a picture of 16 bits and above as three bytes a pixel, blue at
// out[kBlue], green at out[kGreen] and red at out[kRed] of each.
template <int kBlue, int kGreen, int kRed>
void PutRowOfSamples(const Bitmap& bitmap, std::int32_t y, std::uint8_t* out) {
  const std::size_t width = std::size_t(std::max(bitmap.Width(), 0));
  const std::uint8_t* in = bitmap.Row(y);
  // The step is the source pixel's size, so 4 skips the fourth byte while out still advances by 3.
  const auto put = [&](std::size_t step) {
    for (std::size_t x = 0; x < width; ++x, in += step, out += 3) {
      out[kBlue] = in[0];
      out[kGreen] = in[1];
      out[kRed] = in[2];
    }
  };
  switch (bitmap.BitsPerPixel()) {
    case 16:
      for (std::size_t x = 0; x < width; ++x, in += 2, out += 3) {
        // Low byte first, whatever the host's byte order. Bytes 00 7C make 0x7C00: red 31, green
        // and blue 0; the masks drop bit 15.
        const unsigned word = unsigned(in[0]) | unsigned(in[1]) << 8;
        out[kBlue] = kWiden5[word & 31];
        out[kGreen] = kWiden5[(word >> 5) & 31];
        out[kRed] = kWiden5[(word >> 10) & 31];
      }
      break;
    case 24:
      // Already the file's order: one copy.
      if constexpr (kBlue == 0 && kGreen == 1 && kRed == 2)
        std::memcpy(out, in, 3 * width);
      else
        put(3);
      break;
    default:
      put(4);
  }
}

}  // namespace

void PutRowAsBgr(const Bitmap& bitmap, std::int32_t y, std::uint8_t* out) { PutRowOfSamples<0, 1, 2>(bitmap, y, out); }

void PutRowAsRgb(const Bitmap& bitmap, std::int32_t y, std::uint8_t* out) { PutRowOfSamples<2, 1, 0>(bitmap, y, out); }

}  // namespace vistrel
