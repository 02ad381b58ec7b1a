#include "ui/qt/bitmap_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::ui {
namespace {

// A small picture whose every pixel differs from its neighbours.
Bitmap Picture(PixelFormat format, std::int32_t width, std::int32_t height) {
  Bitmap bitmap(std::move(format));
  bitmap.SetSize(width, height);
  const std::uint32_t mask = bitmap.BitsPerPixel() >= 32 ? 0xFFFFFFFFu : (1u << bitmap.BitsPerPixel()) - 1;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, (0x9E3779B9u * static_cast<std::uint32_t>(y * width + x + 1)) & mask);
  }
  return bitmap;
}

// The colour a stored pixel stands for, worked out from the format's own
// definition: B, G, R bytes; 5-5-5 words widened the usual way (the top bits
// repeated below); palette entries.
QRgb ColourOf(const Bitmap& bitmap, std::int32_t x, std::int32_t y) {
  const std::uint32_t value = bitmap.Pixel(x, y);
  switch (bitmap.BitsPerPixel()) {
    case 32:
    case 24:
      return qRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    case 16: {
      const auto widen = [](std::uint32_t five) { return static_cast<int>((five << 3) | (five >> 2)); };
      return qRgb(widen((value >> 10) & 0x1F), widen((value >> 5) & 0x1F), widen(value & 0x1F));
    }
    default: {
      const auto& palette = bitmap.Format().palette;
      if (value >= palette.size()) return qRgb(0, 0, 0);
      return qRgb(palette[value].red, palette[value].green, palette[value].blue);
    }
  }
}

std::vector<PaletteEntry> Palette(int count) {
  std::vector<PaletteEntry> palette;
  for (int i = 0; i < count; ++i)
    palette.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 13), 0});
  return palette;
}

// One capture's image, as a first conversion gives it.
QImage ToQImage(const Bitmap& bitmap) {
  CaptureImages images;
  return images.Convert(bitmap);
}

TEST(QImageOfCapture, ShowsEveryPixelAsItsOwnColourAtEachDepth) {
  struct Case {
    PixelFormat format;
    QImage::Format qtFormat;
  };
  for (const Case& c : {
           Case{{32, {}}, QImage::Format_RGB32},
           Case{{24, {}}, QImage::Format_BGR888},
           Case{{16, {}}, QImage::Format_RGB555},
           Case{{8, Palette(256)}, QImage::Format_Indexed8},
           Case{{8, Palette(20)}, QImage::Format_Indexed8},  // indexes past the table show black
           Case{{4, Palette(16)}, QImage::Format_Indexed8},
           Case{{1, Palette(2)}, QImage::Format_Indexed8},
       }) {
    // Odd widths leave fill bytes at the end of each row, and at 4 and 1
    // bits a byte holds pixels of two columns.
    const Bitmap bitmap = Picture(c.format, 13, 5);
    const QImage image = ToQImage(bitmap);
    ASSERT_EQ(image.format(), c.qtFormat) << c.format.bitsPerPixel;
    ASSERT_EQ(image.size(), QSize(13, 5));
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 13; ++x) {
        ASSERT_EQ(image.pixel(x, y), ColourOf(bitmap, x, y))
            << c.format.bitsPerPixel << " bits at " << x << "," << y;
      }
    }
  }
}

TEST(QImageOfCapture, ThirtyTwoBitPixelsAreOpaqueWhateverTheFourthByte) {
  Bitmap bitmap(PixelFormat{32, {}});
  bitmap.SetSize(2, 1);
  bitmap.SetPixel(0, 0, 0x00123456);
  bitmap.SetPixel(1, 0, 0x7F654321);
  const QImage image = ToQImage(bitmap);
  EXPECT_EQ(image.pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(image.pixel(1, 0), 0xFF654321u);
  EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32).pixel(1, 0), 0xFF654321u);
}

TEST(QImageOfCapture, OwnsItsPixelsSoTheCaptureCanReuseTheBitmap) {
  Bitmap bitmap = Picture({24, {}}, 3, 2);
  const QImage image = ToQImage(bitmap);
  const QRgb before = image.pixel(1, 1);
  bitmap.SetPixel(1, 1, ~bitmap.Pixel(1, 1));
  EXPECT_EQ(image.pixel(1, 1), before);
}

TEST(QImageOfCapture, ABitmapWithoutAPictureGivesANullImage) {
  EXPECT_TRUE(ToQImage(Bitmap(PixelFormat{32, {}})).isNull());
  Bitmap wide(PixelFormat{24, {}});
  wide.SetSize(5, 0);
  EXPECT_TRUE(ToQImage(wide).isNull());
}

TEST(CaptureImages, WritesOverABufferNobodyHoldsAndNeverOverOneHandedOut) {
  CaptureImages images;
  const Bitmap first = Picture({32, {}}, 4, 3);
  Bitmap second = Picture({32, {}}, 4, 3);
  second.SetPixel(0, 0, 0x00ABCDEF);
  Bitmap third = Picture({32, {}}, 4, 3);
  third.SetPixel(0, 0, 0x00102030);

  // The window keeps the first capture while the next two are made.
  const QImage shown = images.Convert(first);
  const uchar* shownMemory = shown.constBits();
  const QImage next = images.Convert(second);
  EXPECT_EQ(next.pixel(0, 0), 0xFFABCDEFu);
  const QImage afterNext = images.Convert(third);

  EXPECT_EQ(shown.pixel(0, 0), ColourOf(first, 0, 0)) << "an image handed out was changed";
  EXPECT_NE(afterNext.constBits(), shownMemory);
  EXPECT_EQ(afterNext.pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(next.pixel(0, 0), 0xFFABCDEFu);
}

TEST(CaptureImages, ReusesTheMemoryOfAnImageNoLongerHeld) {
  CaptureImages images;
  const Bitmap first = Picture({16, {}}, 5, 4);
  const Bitmap second = Picture({16, {}}, 5, 4);
  const uchar* firstMemory = images.Convert(first).constBits();
  images.Convert(second);
  const QImage& third = images.Convert(second);
  EXPECT_EQ(third.constBits(), firstMemory);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(third.pixel(x, y), ColourOf(second, x, y));
}

TEST(CaptureImages, ANewSizeOrDepthGetsAnImageOfItsOwn) {
  CaptureImages images;
  images.Convert(Picture({32, {}}, 4, 3));
  images.Convert(Picture({32, {}}, 4, 3));
  const Bitmap wider = Picture({32, {}}, 6, 3);
  const QImage& image = images.Convert(wider);
  EXPECT_EQ(image.size(), QSize(6, 3));
  EXPECT_EQ(image.pixel(5, 2), ColourOf(wider, 5, 2));
  const Bitmap indexed = Picture({8, Palette(256)}, 6, 3);
  images.Convert(indexed);
  EXPECT_EQ(images.Convert(indexed).format(), QImage::Format_Indexed8);
  EXPECT_TRUE(images.Convert(Bitmap(PixelFormat{32, {}})).isNull());
}

}  // namespace
}  // namespace vistrel::ui
