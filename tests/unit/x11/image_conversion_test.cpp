#include "platform/x11/image_conversion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/errors.h"

namespace vistrel::x11 {
namespace {

constexpr ByteOrder kLsb = ByteOrder::kLeastSignificantFirst;
constexpr ByteOrder kMsb = ByteOrder::kMostSignificantFirst;

// A 2 x 2 image typed in by hand as the server would send it, rows padded
// beyond their pixels, and the four pixels expected in the capture (row by
// row) in the capture format's own values (Bitmap::Pixel).
struct ConversionCase {
  std::string name;
  ImageLayout layout;
  std::size_t bytesPerLine;
  std::vector<std::uint8_t> data;
  int expectedDepth;
  std::vector<std::uint32_t> expected;
};

// Cases print as their names in test listings.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PaletteEntry> kColormap = [] {
  std::vector<PaletteEntry> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
  return colours;
}();

std::vector<ConversionCase> Cases() {
  return {
      {"Depth24In32BitsLsb", {32, kLsb, 0xFF0000, 0xFF00, 0xFF}, 12,
       {0x10, 0x20, 0x30, 0x00, 0xFF, 0xFE, 0xFD, 0x77, 0xEE, 0xEE, 0xEE, 0xEE,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0xFF, 0x00, 0xEE, 0xEE, 0xEE, 0xEE},
       32, {0xFF302010, 0xFFFDFEFF, 0xFF000000, 0xFFFF8001}},
      {"Depth24In32BitsMsb", {32, kMsb, 0xFF0000, 0xFF00, 0xFF}, 8,
       {0x00, 0x30, 0x20, 0x10, 0x77, 0xFD, 0xFE, 0xFF,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x80, 0x01},
       32, {0xFF302010, 0xFFFDFEFF, 0xFF000000, 0xFFFF8001}},
      {"RedInTheLowByteLsb", {32, kLsb, 0xFF, 0xFF00, 0xFF0000}, 8,
       {0x30, 0x20, 0x10, 0x00, 0xFF, 0x00, 0x00, 0x00,
        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},
       32, {0xFF302010, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
      {"Packed24BitsLsb", {24, kLsb, 0xFF0000, 0xFF00, 0xFF}, 8,
       {0x10, 0x20, 0x30, 0xFF, 0xFE, 0xFD, 0xEE, 0xEE,
        0x00, 0x00, 0x00, 0x01, 0x80, 0xFF, 0xEE, 0xEE},
       32, {0xFF302010, 0xFFFDFEFF, 0xFF000000, 0xFFFF8001}},
      {"Packed24BitsMsb", {24, kMsb, 0xFF0000, 0xFF00, 0xFF}, 8,
       {0x30, 0x20, 0x10, 0xFD, 0xFE, 0xFF, 0xEE, 0xEE,
        0x00, 0x00, 0x00, 0xFF, 0x80, 0x01, 0xEE, 0xEE},
       32, {0xFF302010, 0xFFFDFEFF, 0xFF000000, 0xFFFF8001}},
      // 10 bits a channel: each keeps its top 8.
      {"Depth30In32BitsLsb", {32, kLsb, 0x3FF00000, 0xFFC00, 0x3FF}, 8,
       {0x01, 0x00, 0xF8, 0x3F, 0xFF, 0xFF, 0xFF, 0x3F,
        0x00, 0x00, 0x00, 0x00, 0xFF, 0x03, 0x00, 0x00},
       32, {0xFFFF8000, 0xFFFFFFFF, 0xFF000000, 0xFF0000FF}},
      // 5-6-5: red 31 green 63 blue 0, red 1 green 2 blue 3, black, white.
      {"Depth16Lsb", {16, kLsb, 0xF800, 0x07E0, 0x001F}, 6,
       {0xE0, 0xFF, 0x43, 0x08, 0xEE, 0xEE, 0x00, 0x00, 0xFF, 0xFF, 0xEE, 0xEE},
       16, {0x7FE0, 0x0423, 0x0000, 0x7FFF}},
      {"Depth16Msb", {16, kMsb, 0xF800, 0x07E0, 0x001F}, 4,
       {0xFF, 0xE0, 0x08, 0x43, 0x00, 0x00, 0xFF, 0xFF},
       16, {0x7FE0, 0x0423, 0x0000, 0x7FFF}},
      // 5-5-5 is the file's own layout; the unused top bit is dropped.
      {"Depth15Lsb", {16, kLsb, 0x7C00, 0x03E0, 0x001F}, 4,
       {0x23, 0x04, 0x21, 0x84, 0xFF, 0x7F, 0x00, 0x00},
       16, {0x0423, 0x0421, 0x7FFF, 0x0000}},
      {"Depth15Msb", {16, kMsb, 0x7C00, 0x03E0, 0x001F}, 4,
       {0x04, 0x23, 0x84, 0x21, 0x7F, 0xFF, 0x00, 0x00},
       16, {0x0423, 0x0421, 0x7FFF, 0x0000}},
      // 16 bits per pixel but 4 bits a channel: each stretched to 5 bits.
      {"Depth12In16BitsLsb", {16, kLsb, 0x0F00, 0x00F0, 0x000F}, 4,
       {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0x88, 0x08},
       16, {0x7C00, 0x03E0, 0x001F, (17u << 10) | (17u << 5) | 17u}},
      {"Indexed8Bits", {8, kLsb, 0, 0, 0}, 4,
       {3, 200, 0xEE, 0xEE, 0, 255, 0xEE, 0xEE},
       8, {3, 200, 0, 255}},
      // Two pixels a byte; which nibble comes first follows the byte order.
      {"Indexed4BitsLsb", {4, kLsb, 0, 0, 0}, 4,
       {0x21, 0xEE, 0xEE, 0xEE, 0xF0, 0xEE, 0xEE, 0xEE},
       8, {1, 2, 0, 15}},
      {"Indexed4BitsMsb", {4, kMsb, 0, 0, 0}, 4,
       {0x12, 0xEE, 0xEE, 0xEE, 0x0F, 0xEE, 0xEE, 0xEE},
       8, {1, 2, 0, 15}},
  };
}

class ImageConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ImageConversionTest, ConvertsByTheImagesOwnLayout) {
  const ConversionCase& c = GetParam();
  ASSERT_EQ(c.data.size(), c.bytesPerLine * 2);
  const PixelFormat format = CaptureFormat(c.layout, kColormap);
  ASSERT_EQ(format.bitsPerPixel, c.expectedDepth);
  if (c.expectedDepth == 8) {
    EXPECT_EQ(format.palette, kColormap);
  }
  Bitmap target(format);
  target.SetSize(2, 2);
  ConvertImage({c.data.data(), c.bytesPerLine, 2, 2, c.layout}, target);
  std::vector<std::uint32_t> got;
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 2; ++x) got.push_back(target.Pixel(x, y));
  EXPECT_EQ(got, c.expected);
  if (format.bitsPerPixel == 32) {
    for (std::int32_t y = 0; y < 2; ++y)
      for (std::int32_t x = 0; x < 2; ++x) EXPECT_EQ(target.Row(y)[x * 4 + 3], 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageConversionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(CaptureFormatTest, IndexedVisualKeepsAtMost256ColoursAndNeverNone) {
  std::vector<PaletteEntry> big(300, PaletteEntry{1, 2, 3, 0});
  EXPECT_EQ(CaptureFormat({8, kLsb, 0, 0, 0}, big).palette.size(), 256u);
  const PixelFormat none = CaptureFormat({8, kLsb, 0, 0, 0}, {});
  EXPECT_EQ(none.bitsPerPixel, 8);
  EXPECT_EQ(none.palette.size(), 1u);
}

TEST(ImageConversionTest, IndexBeyondASmallColormapBecomesEntryZero) {
  Bitmap target(CaptureFormat({8, kLsb, 0, 0, 0}, {{}, {}, {}, {}}));
  target.SetSize(2, 1);
  const std::uint8_t data[] = {3, 4, 0, 0};
  ConvertImage({data, 4, 2, 1, {8, kLsb, 0, 0, 0}}, target);
  EXPECT_EQ(target.Pixel(0, 0), 3u);
  EXPECT_EQ(target.Pixel(1, 0), 0u);
}

TEST(ImageConversionTest, UnknownPixelSizeIsAnError) {
  Bitmap target(PixelFormat{32, {}});
  target.SetSize(1, 1);
  const std::uint8_t data[4] = {};
  EXPECT_THROW(ConvertImage({data, 4, 1, 1, {12, kLsb, 0xF00, 0xF0, 0xF}}, target), Error);
}

}  // namespace
}  // namespace vistrel::x11
