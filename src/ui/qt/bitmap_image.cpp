#include "ui/qt/bitmap_image.h"

#include <QtEndian>
#include <cstring>

#include "support/errors.h"

namespace vistrel::ui {
namespace {

QImage::Format QtFormatOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 32: return QImage::Format_RGB32;
    case 24: return QImage::Format_BGR888;
    case 16: return QImage::Format_RGB555;
    default: return QImage::Format_Indexed8;
  }
}

QList<QRgb> ColourTable(const PixelFormat& format) {
  QList<QRgb> table;
  table.reserve(1 << format.bitsPerPixel);
  for (const PaletteEntry& entry : format.palette) table.push_back(qRgb(entry.red, entry.green, entry.blue));
  while (table.size() < (1 << format.bitsPerPixel)) table.push_back(qRgb(0, 0, 0));
  return table;
}

void CopyRow(const Bitmap& bitmap, std::int32_t y, uchar* target) {
  const std::uint8_t* source = bitmap.Row(y);
  const std::int32_t width = bitmap.Width();
  switch (const int bits = bitmap.BitsPerPixel()) {
    case 32:
      // The capture keeps the fourth byte at 255, but a grabbed screen may
      // leave anything there; RGB32 wants it opaque. Whole words, which the
      // compiler turns into vector code: this runs twice over every capture.
      for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + 4 * x, 4);
        pixel = qFromLittleEndian(pixel) | 0xFF000000u;  // QImage keeps 0xffRRGGBB words
        std::memcpy(target + 4 * x, &pixel, 4);
      }
      break;
    case 24:
      std::memcpy(target, source, static_cast<std::size_t>(width) * 3);
      break;
    case 16: {
      // The picture's words are little-endian; QImage keeps them in the
      // machine's own order.
      auto* words = reinterpret_cast<quint16*>(target);
      for (std::int32_t x = 0; x < width; ++x)
        words[x] = static_cast<quint16>(source[2 * x] | (source[2 * x + 1] << 8));
      break;
    }
    default: {
      // Indexes packed most significant bits first, unpacked to a byte each.
      const int perByte = 8 / bits;
      const unsigned mask = (1u << bits) - 1;
      for (std::int32_t x = 0; x < width; ++x) {
        const unsigned shift = static_cast<unsigned>((perByte - 1 - x % perByte) * bits);
        target[x] = static_cast<uchar>((source[x / perByte] >> shift) & mask);
      }
    }
  }
}

// Writes the picture into image, which must have its size and format and
// hold its memory alone (scanLine would copy a shared one first).
void Fill(const Bitmap& bitmap, QImage& image) {
  if (image.format() == QImage::Format_Indexed8) image.setColorTable(ColourTable(bitmap.Format()));
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) CopyRow(bitmap, y, image.scanLine(y));
}

QImage NewImageFor(const Bitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QtFormatOf(bitmap.BitsPerPixel()));
  if (image.isNull()) throw OutOfResourcesError();
  return image;
}

}  // namespace

const QImage& CaptureImages::Convert(const Bitmap& bitmap) {
  QImage& image = buffers_[next_];
  next_ ^= 1;
  if (!bitmap.HasPicture()) {
    image = QImage();
    return image;
  }
  const bool reusable = !image.isNull() && image.isDetached() &&
                        image.width() == bitmap.Width() && image.height() == bitmap.Height() &&
                        image.format() == QtFormatOf(bitmap.BitsPerPixel());
  if (!reusable) image = NewImageFor(bitmap);
  Fill(bitmap, image);
  return image;
}

}  // namespace vistrel::ui
