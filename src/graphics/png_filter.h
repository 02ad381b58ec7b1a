#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/png_rows.h"

namespace vistrel {

// Which of PNG's row filters a row gets before compression.
enum class PngFilterRule {
  kNone,
  kSub,
  kUp,
  kPaeth,
  // None for a row where at least half the pixels repeat their left or upper
  // neighbour (windows, text, flat areas: deflate finds those repeats as they
  // stand, and a filter would only break them up), Sub for the others
  // (photographs, gradients), where the differences are what repeats.
  kFlatOrSub,
};

// Rows [first, end) of the picture as a PNG stores them before compression:
// each row its filter-type byte and then layout.rowBytes filtered bytes, one
// row after the other from out. Samples are red, green, blue. Palette
// pictures always get None: the filters work on sample values, which
// indexes are not. Rows are filtered against the picture's own row above,
// so any split of the rows gives the same bytes.
void FilterPngRows(const Bitmap& bitmap, const PngLayout& layout, PngFilterRule rule, std::int32_t first,
                   std::int32_t end, std::uint8_t* out);

}  // namespace vistrel
