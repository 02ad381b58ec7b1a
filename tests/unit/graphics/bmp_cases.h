#pragma once

// The BMP files the writer tests pin: sizes from the file layout, read back
// byte by byte natively and decoded by an independent decoder.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/pixel_patterns.h"

namespace vistrel::graphics_test {

struct BmpCase {
  std::string name;
  PixelFormat format;
  std::int32_t width, height;
  std::uint32_t stride, imageSize, offBits, fileSize;
};

// Test names show the case's name rather than its bytes.
inline void PrintTo(const BmpCase& c, std::ostream* out) { *out << c.name; }

inline const std::vector<BmpCase>& BmpCases() {
  static const std::vector<BmpCase> cases = {
      {"OnePixelAt32", PixelFormat{32, {}}, 1, 1, 4, 4, 54, 58},
      {"ThreeByTwoAt24", PixelFormat{24, {}}, 3, 2, 12, 24, 54, 78},
      {"ThreeByTwoAt16", PixelFormat{16, {}}, 3, 2, 8, 16, 54, 70},
      {"TenByTenAt8FullTable", Palette(8, 256), 10, 10, 12, 120, 1078, 1198},
      {"FullHdAt32", PixelFormat{32, {}}, 1920, 1080, 7680, 8294400, 54, 8294454},
      {"FiveByFourAt24", PixelFormat{24, {}}, 5, 4, 16, 64, 54, 118},
      {"SevenByThreeAt16", PixelFormat{16, {}}, 7, 3, 16, 48, 54, 102},
      {"SevenByThreeAt8ShortTable", Palette(8, 5), 7, 3, 8, 24, 74, 98},
      {"NineByFiveAt4", Palette(4, 16), 9, 5, 8, 40, 118, 158},
      {"ElevenByTwoAt4ShortTable", Palette(4, 6), 11, 2, 8, 16, 78, 94},
      {"ThirtyThreeByThreeAt1", Palette(1, 2), 33, 3, 8, 24, 62, 86},
      // More than one 64 KiB chunk with padded rows.
      {"WiderThanAChunkAt24", PixelFormat{24, {}}, 1001, 30, 3004, 90120, 54, 90174},
      {"WiderThanAChunkAt4", Palette(4, 16), 30001, 5, 15004, 75020, 118, 75138},
  };
  return cases;
}

}  // namespace vistrel::graphics_test
