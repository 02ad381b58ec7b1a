/*
 * Turns a range of bitmap rows into PNG scanlines, each a filter type byte followed by rowBytes
 * bytes. Indexed rows are copied unfiltered; the others are expanded to RGB, given a filter type
 * by the rule and filtered against their left and upper neighbours. Two row buffers trade places
 * after each row, so a row is converted once and then serves as the one above the next.
 */
#include "graphics/png_filter.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistrel {
namespace {

// PNG's filter type bytes.
enum FilterType : std::uint8_t { kTypeNone = 0, kTypeSub = 1, kTypeUp = 2, kTypePaeth = 4 };

constexpr std::size_t kBytesPerPixel = 3;

// Picks the neighbour closest to left + up - upLeft. Ties go to left, then up, the order PNG
// decoders repeat. For 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and up
// wins.
std::uint8_t PaethPredictor(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return std::uint8_t(left);
  return std::uint8_t(toUp <= toUpLeft ? up : upLeft);
}

// A pixel's three samples and the byte after them, which every row buffer
// has (kRowSlack): one load instead of three.
std::uint32_t PixelWord(const std::uint8_t* pixel) {
  std::uint32_t word;
  std::memcpy(&word, pixel, sizeof word);
  return word;
}

// PixelWord loads four bytes for a three-byte pixel, so the last pixel's load ends one byte past
// the samples.
constexpr std::size_t kRowSlack = 1;

// Needs at least one pixel. The first is never counted as a repeat but does count in width: a row
// of 4 needs 2 repeats among its last three pixels.
bool MostlyRepeats(const std::uint8_t* row, const std::uint8_t* above, std::size_t width) {
  // The three sample bytes of a word, in whatever byte order.
  constexpr std::uint32_t kSamples = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0});
  std::size_t repeats = 0;
  std::uint32_t left = PixelWord(row);
  for (std::size_t x = 1; x < width; ++x) {
    const std::uint32_t pixel = PixelWord(row + kBytesPerPixel * x);
    const std::uint32_t up = PixelWord(above + kBytesPerPixel * x);
    repeats += ((pixel ^ left) & kSamples) == 0 || ((pixel ^ up) & kSamples) == 0;
    left = pixel;
  }
  return 2 * repeats >= width;
}

FilterType TypeFor(PngFilterRule rule, const std::uint8_t* row, const std::uint8_t* above, std::size_t width) {
  switch (rule) {
    case PngFilterRule::kNone: return kTypeNone;
    case PngFilterRule::kSub: return kTypeSub;
    case PngFilterRule::kUp: return kTypeUp;
    case PngFilterRule::kPaeth: return kTypePaeth;
    case PngFilterRule::kFlatOrSub: break;
  }
  return MostlyRepeats(row, above, width) ? kTypeNone : kTypeSub;
}

void Filter(FilterType type, const std::uint8_t* row, const std::uint8_t* above, std::size_t size,
            std::uint8_t* out) {
  const std::size_t bpp = kBytesPerPixel;
  switch (type) {
    case kTypeNone:
      std::memcpy(out, row, size);
      break;
    case kTypeSub:
      std::memcpy(out, row, bpp < size ? bpp : size);
      // Differences wrap modulo 256, which a decoder's addition undoes: 5 - 250 is stored as 11.
      for (std::size_t i = bpp; i < size; ++i) out[i] = std::uint8_t(row[i] - row[i - bpp]);
      break;
    case kTypeUp:
      for (std::size_t i = 0; i < size; ++i) out[i] = std::uint8_t(row[i] - above[i]);
      break;
    case kTypePaeth:
      for (std::size_t i = 0; i < size; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int upLeft = i >= bpp ? above[i - bpp] : 0;
        out[i] = std::uint8_t(row[i] - PaethPredictor(left, above[i], upLeft));
      }
      break;
  }
}

}  // namespace

// out must hold (end - first) * (rowBytes + 1) bytes.
void FilterPngRows(const Bitmap& bitmap, const PngLayout& layout, PngFilterRule rule, std::int32_t first,
                   std::int32_t end, std::uint8_t* out) {
  const std::size_t rowBytes = layout.rowBytes;
  if (layout.indexed) {
    // Packed indexes are stored as they are; the bits after the last pixel
    // are the bitmap's zero padding.
    for (std::int32_t y = first; y < end; ++y, out += rowBytes + 1) {
      out[0] = kTypeNone;
      std::memcpy(out + 1, bitmap.Row(y), rowBytes);
    }
    return;
  }
  const std::size_t width = rowBytes / kBytesPerPixel;
  // Above the first row of the picture PNG filters against zeros.
  std::vector<std::uint8_t> above(rowBytes + kRowSlack, 0);
  std::vector<std::uint8_t> row(rowBytes + kRowSlack, 0);
  // A range starting inside the picture needs the real row before it, so its bytes match those of
  // a single pass from the top.
  if (first > 0) PutRowAsRgb(bitmap, first - 1, above.data());
  for (std::int32_t y = first; y < end; ++y, out += rowBytes + 1) {
    PutRowAsRgb(bitmap, y, row.data());
    const FilterType type = TypeFor(rule, row.data(), above.data(), width);
    out[0] = type;
    Filter(type, row.data(), above.data(), rowBytes, out + 1);
    // Hands on the unfiltered samples, since filters predict from original values, not from
    // filtered output.
    row.swap(above);
  }
}

}  // namespace vistrel
