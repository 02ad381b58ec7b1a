// The program's own PNG writer with libdeflate, read back by libpng: every
// picture layout under every row filter, pictures large enough to be
// filtered on two threads and to need several IDAT chunks, and the filter
// choice for screenshots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bmp_cases.h"
#include "graphics/pixel_patterns.h"
#include "graphics/png_filter.h"
#include "platform/libdeflate/png_encoder.h"

#include "libpng_reading.h"

namespace vistrel {
namespace {

class MemorySink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Encode(libdeflate::PngEncoder& encoder, const Bitmap& bitmap) {
  MemorySink sink;
  encoder.Encode(bitmap, sink);
  return sink.bytes;
}

const PngFilterRule kRules[] = {PngFilterRule::kNone, PngFilterRule::kSub, PngFilterRule::kUp,
                                PngFilterRule::kPaeth, PngFilterRule::kFlatOrSub};

// Screen-like: a flat window with text-like specks over a noisy band, so
// the screenshot rule picks both filters in one picture.
Bitmap ScreenLike(std::int32_t width, std::int32_t height) {
  Bitmap bitmap(PixelFormat{32, {}});
  bitmap.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const bool noisy = y >= height / 3 && y < 2 * height / 3;
      const std::uint32_t speck = (x % 17 == 3 && y % 11 == 5) ? 0x202020u : 0xF0F0F0u;
      bitmap.SetPixel(x, y, noisy ? graphics_test::PatternValue(bitmap.Format(), x, y) : speck);
    }
  }
  return bitmap;
}

TEST(PngWriter, EveryLayoutUnderEveryFilterReadsBackAsItsPixels) {
  for (const PngFilterRule rule : kRules) {
    libdeflate::PngEncoder encoder({2, rule});
    for (const auto& c : graphics_test::BmpCases()) {
      const Bitmap bitmap = graphics_test::PatternBitmap(c.format, c.width, c.height);
      std::string complaint;
      const auto decoded = png_test::ReadWithLibpng(Encode(encoder, bitmap), &complaint);
      ASSERT_TRUE(decoded) << c.name << " rule " << int(rule) << ": " << complaint;
      EXPECT_EQ(png_test::FirstDifference(bitmap, *decoded), "") << c.name << " rule " << int(rule);
    }
  }
}

TEST(PngWriter, LargePicturesSplitAcrossThreadsAndChunksReadBack) {
  // 1.2 MB of filtered rows, most of it noise: two threads, two IDATs.
  libdeflate::PngEncoder encoder;
  for (const Bitmap& bitmap : {ScreenLike(700, 1500), graphics_test::PatternBitmap(PixelFormat{24, {}}, 1001, 700)}) {
    const std::vector<std::uint8_t> file = Encode(encoder, bitmap);
    std::string complaint;
    const auto decoded = png_test::ReadWithLibpng(file, &complaint);
    ASSERT_TRUE(decoded) << complaint;
    EXPECT_EQ(png_test::FirstDifference(bitmap, *decoded), "");
  }
}

TEST(PngWriter, SameEncoderWritesPicturesOfChangingSizes) {
  // The writer keeps its room between pictures: a smaller one after a
  // larger one must not carry any of it over.
  libdeflate::PngEncoder encoder;
  for (const auto& [width, height] : {std::pair{900, 700}, std::pair{13, 7}, std::pair{1200, 900}, std::pair{1, 1}}) {
    const Bitmap bitmap = graphics_test::PatternBitmap(PixelFormat{32, {}}, width, height);
    const auto decoded = png_test::ReadWithLibpng(Encode(encoder, bitmap), nullptr);
    ASSERT_TRUE(decoded) << width << "x" << height;
    EXPECT_EQ(png_test::FirstDifference(bitmap, *decoded), "") << width << "x" << height;
  }
}

TEST(PngFilterRows, ScreenshotRuleLeavesFlatRowsAndSubtractsInBusyOnes) {
  const Bitmap bitmap = ScreenLike(64, 30);
  const PngLayout layout = PngLayoutOf(bitmap);
  std::vector<std::uint8_t> rows((layout.rowBytes + 1) * 30);
  FilterPngRows(bitmap, layout, PngFilterRule::kFlatOrSub, 0, 30, rows.data());
  for (std::int32_t y = 0; y < 30; ++y) {
    const bool noisy = y >= 10 && y < 20;
    EXPECT_EQ(rows[(layout.rowBytes + 1) * std::size_t(y)], noisy ? 1 : 0) << "row " << y;
  }
}

TEST(PngFilterRows, AnySplitOfTheRowsGivesTheSameBytes) {
  for (const PixelFormat& format : graphics_test::AllDepths()) {
    const Bitmap bitmap = graphics_test::PatternBitmap(format, 37, 12);
    const PngLayout layout = PngLayoutOf(bitmap);
    const std::size_t row = layout.rowBytes + 1;
    for (const PngFilterRule rule : kRules) {
      std::vector<std::uint8_t> whole(row * 12), split(row * 12);
      FilterPngRows(bitmap, layout, rule, 0, 12, whole.data());
      FilterPngRows(bitmap, layout, rule, 0, 5, split.data());
      FilterPngRows(bitmap, layout, rule, 5, 12, split.data() + row * 5);
      EXPECT_EQ(whole, split) << graphics_test::DepthName(format) << " rule " << int(rule);
    }
  }
}

}  // namespace
}  // namespace vistrel
