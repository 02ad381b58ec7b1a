#include "ui/qt/bitmap_image.h"

#include <gtest/gtest.h>

#include <memory>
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

std::shared_ptr<const Bitmap> Shared(Bitmap bitmap) {
  return std::make_shared<const Bitmap>(std::move(bitmap));
}

// The image of a capture holding the pixels of bitmap, which stays the test's.
QImage ToQImage(const Bitmap& bitmap) {
  Bitmap copy(bitmap.Format());
  copy.SetSize(bitmap.Width(), bitmap.Height());
  for (std::int32_t y = 0; copy.HasPicture() && y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) copy.SetPixel(x, y, bitmap.Pixel(x, y));
  return ImageOfCapture(Shared(std::move(copy)));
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

// The capture never writes into a picture somebody holds, so the image can
// read the picture's rows where they lie, for as long as it lives.
TEST(QImageOfCapture, ReadsThePicturesOwnRowsAndKeepsThePictureWhileItLives) {
  for (const PixelFormat& format : {PixelFormat{32, {}}, PixelFormat{24, {}}, PixelFormat{16, {}}}) {
    SCOPED_TRACE(format.bitsPerPixel);
    Bitmap bitmap = Picture(format, 13, 5);
    if (format.bitsPerPixel == 32)
      for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 13; ++x) bitmap.SetPixel(x, y, bitmap.Pixel(x, y) | 0xFF000000u);
    std::shared_ptr<const Bitmap> picture = Shared(std::move(bitmap));
    const std::weak_ptr<const Bitmap> watch = picture;
    QImage image = ImageOfCapture(picture);
    EXPECT_EQ(image.constBits(), picture->Row(0));
    EXPECT_EQ(image.bytesPerLine(), static_cast<qsizetype>(picture->Stride()));
    EXPECT_EQ(image.pixel(12, 4), ColourOf(*picture, 12, 4));
    const std::uint8_t* rows = picture->Row(0);
    picture.reset();
    EXPECT_FALSE(watch.expired()) << "the image holds the picture";
    EXPECT_EQ(image.constBits(), rows);
    image = QImage();
    EXPECT_TRUE(watch.expired()) << "the picture goes with the image";
  }
}

TEST(QImageOfCapture, ConvertedPictureIsConvertedOnceForEveryoneWhoAsks) {
  const auto indexed = Shared(Picture({8, Palette(256)}, 6, 3));
  const QImage shown = ImageOfCapture(indexed);
  const QImage offered = ImageOfCapture(indexed);
  EXPECT_EQ(shown.constBits(), offered.constBits());
  const auto next = Shared(Picture({8, Palette(256)}, 6, 3));
  const QImage nextImage = ImageOfCapture(next);
  EXPECT_NE(nextImage.constBits(), shown.constBits());
  EXPECT_EQ(shown.pixel(5, 2), ColourOf(*indexed, 5, 2)) << "an image handed out was changed";
}

TEST(QImageOfCapture, ABitmapWithoutAPictureGivesANullImage) {
  EXPECT_TRUE(ToQImage(Bitmap(PixelFormat{32, {}})).isNull());
  Bitmap wide(PixelFormat{24, {}});
  wide.SetSize(5, 0);
  EXPECT_TRUE(ToQImage(wide).isNull());
}

}  // namespace
}  // namespace vistrel::ui
