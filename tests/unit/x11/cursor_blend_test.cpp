#include "platform/x11/cursor_blend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vistrel::x11 {
namespace {

Bitmap Filled(int depth, std::int32_t width, std::int32_t height, std::uint32_t value,
              std::vector<PaletteEntry> palette = {}) {
  Bitmap bitmap(PixelFormat{depth, std::move(palette)});
  bitmap.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) bitmap.SetPixel(x, y, value);
  return bitmap;
}

CursorImage OnePixel(std::uint32_t argb) { return {1, 1, 0, 0, {argb}}; }

// Premultiplied ARGB over a picture pixel, in each capture depth.
struct BlendCase {
  std::string name;
  int depth;
  std::uint32_t under;
  std::uint32_t cursor;
  std::uint32_t expected;
};

// Cases print as their names in test listings.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class CursorBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CursorBlendTest, MixesPremultipliedCursorOverThePicture) {
  const BlendCase& c = GetParam();
  Bitmap target = Filled(c.depth, 3, 3, c.under);
  BlendCursor(target, 1, 1, OnePixel(c.cursor));
  EXPECT_EQ(target.Pixel(1, 1), c.expected);
  EXPECT_EQ(target.Pixel(0, 0), c.under);  // only the cursor's pixel changes
}

INSTANTIATE_TEST_SUITE_P(
    Depths, CursorBlendTest,
    ::testing::Values(
        BlendCase{"OpaqueReplaces32", 32, 0xFF123456, 0xFFFF0000, 0xFFFF0000},
        BlendCase{"TransparentKeeps32", 32, 0xFF123456, 0x00000000, 0xFF123456},
        // Half-transparent black over grey 0x80: 0x80 * 127 / 255.
        BlendCase{"HalfBlackDarkens32", 32, 0xFF808080, 0x80000000, 0xFF404040},
        // Half red (premultiplied 0x80) over blue: red 0x80, blue 255 * 127 / 255.
        BlendCase{"HalfRedOverBlue32", 32, 0xFF0000FF, 0x80800000, 0xFF80007F},
        BlendCase{"HalfRedOverBlue24", 24, 0x000000FF, 0x80800000, 0x0080007F},
        // 5-5-5: blue 31 is 255; half red gives red 0x80 >> 3 = 16, blue 127 >> 3 = 15.
        BlendCase{"HalfRedOverBlue16", 16, 0x001F, 0x80800000, (16u << 10) | 15u},
        BlendCase{"OpaqueWhite16", 16, 0x0000, 0xFFFFFFFF, 0x7FFF}),
    [](const auto& info) { return info.param.name; });

TEST(CursorBlendIndexedTest, TakesThePaletteEntryNearestToTheBlend) {
  const std::vector<PaletteEntry> palette = {
      {0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}};
  Bitmap target = Filled(8, 2, 1, 1, palette);  // white
  BlendCursor(target, 0, 0, {2, 1, 0, 0, {0x80000000, 0xFFFF0000}});
  EXPECT_EQ(target.Pixel(0, 0), 2u);  // half black over white: grey
  EXPECT_EQ(target.Pixel(1, 0), 3u);  // opaque red
}

// A 3 x 3 cursor whose pixels are all opaque black, placed so that it hangs
// over an edge or a corner of a 4 x 4 white picture: exactly the covered
// pixels turn black.
struct EdgeCase {
  std::string name;
  std::int32_t x;
  std::int32_t y;
  std::vector<std::string> expected;  // rows, '#' black
};

// Cases print as their names in test listings.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class CursorEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CursorEdgeTest, DrawsOnlyThePartInsideThePicture) {
  const EdgeCase& c = GetParam();
  Bitmap target = Filled(32, 4, 4, 0xFFFFFFFF);
  BlendCursor(target, c.x, c.y, {3, 3, 1, 1, std::vector<std::uint32_t>(9, 0xFF000000)});
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < 4; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < 4; ++x) row += target.Pixel(x, y) == 0xFF000000 ? '#' : '.';
    rows.push_back(row);
  }
  EXPECT_EQ(rows, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, CursorEdgeTest,
    ::testing::Values(
        // Pointer at (0, 0) with the hot spot (1, 1): the top-left corner hangs off.
        EdgeCase{"TopLeftCorner", -1, -1, {"##..", "##..", "....", "...."}},
        // Pointer at the last pixel (3, 3), hot spot (0, 0).
        EdgeCase{"BottomRightCorner", 3, 3, {"....", "....", "....", "...#"}},
        EdgeCase{"RightEdge", 2, 0, {"..##", "..##", "..##", "...."}},
        EdgeCase{"AboveThePicture", 1, -3, {"....", "....", "....", "...."}},
        EdgeCase{"FarBeyondInt32Range", 2147483647, 2147483647, {"....", "....", "....", "...."}},
        EdgeCase{"FarLeft", -2147483647 - 1, 0, {"....", "....", "....", "...."}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vistrel::x11
