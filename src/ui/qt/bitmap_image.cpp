#include "ui/qt/bitmap_image.h"

#include <bit>

#include "graphics/pixel_access.h"
#include "graphics/pixel_runs.h"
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

// RGB32 and RGB555 hold words in the machine's order; the picture's are
// little-endian. RGB32 wants the fourth byte opaque.
bool IsQtLayout(const Bitmap& bitmap) {
  switch (bitmap.BitsPerPixel()) {
    case 24:
      return true;
    case 16:
      return std::endian::native == std::endian::little;
    case 32: {
      if constexpr (std::endian::native != std::endian::little) return false;
      if (bitmap.KnownOpaque()) return true;
      for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        if (!pixel_runs::AllOpaque(bitmap.Row(y), std::size_t(bitmap.Width()))) return false;
      return true;
    }
    default:
      return false;
  }
}

QImage Wrapped(const std::shared_ptr<const Bitmap>& picture) {
  // Qt calls the cleanup when the last copy of the image goes; the picture
  // lives until then.
  auto* holder = new std::shared_ptr<const Bitmap>(picture);
  const auto release = [](void* info) { delete static_cast<std::shared_ptr<const Bitmap>*>(info); };
  QImage image(picture->Row(0), picture->Width(), picture->Height(),
               static_cast<qsizetype>(picture->Stride()), QtFormatOf(picture->BitsPerPixel()),
               release, holder);
  if (image.isNull()) {
    delete holder;
    throw OutOfResourcesError();
  }
  return image;
}

QImage Converted(const Bitmap& bitmap) {
  const PixelFormat& format = bitmap.Format();
  QImage image(bitmap.Width(), bitmap.Height(), QtFormatOf(format.bitsPerPixel));
  if (image.isNull()) throw OutOfResourcesError();
  const std::int32_t width = bitmap.Width();
  if (format.bitsPerPixel == 32) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
      uchar* target = image.scanLine(y);
      pixel_runs::CopyOpaque(target, bitmap.Row(y), std::size_t(width));
      if constexpr (std::endian::native != std::endian::little) {
        auto* words = reinterpret_cast<quint32*>(target);
        for (std::int32_t x = 0; x < width; ++x) words[x] = ReadPixel(target, x, 32);
      }
    }
    return image;
  }
  if (format.bitsPerPixel == 16) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
      auto* words = reinterpret_cast<quint16*>(image.scanLine(y));
      for (std::int32_t x = 0; x < width; ++x) words[x] = quint16(ReadPixel(bitmap.Row(y), x, 16));
    }
    return image;
  }
  QList<QRgb> table;
  table.reserve(1 << format.bitsPerPixel);
  for (const PaletteEntry& entry : format.palette) table.push_back(qRgb(entry.red, entry.green, entry.blue));
  while (table.size() < (1 << format.bitsPerPixel)) table.push_back(qRgb(0, 0, 0));
  image.setColorTable(table);
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    uchar* target = image.scanLine(y);
    for (std::int32_t x = 0; x < width; ++x)
      target[x] = static_cast<uchar>(ReadPixel(bitmap.Row(y), x, format.bitsPerPixel));
  }
  return image;
}

// The last converted capture, for the window and the clipboard alike. The
// picture is held, not watched: the capture crops anew into a picture
// nobody holds, and a memo that did not count would then name an image of
// the earlier pixels. Only the GUI thread makes images.
struct LastConversion {
  std::shared_ptr<const Bitmap> picture;
  QImage image;
};

LastConversion& Last() {
  static LastConversion last;
  return last;
}

}  // namespace

QImage ImageOfCapture(const std::shared_ptr<const Bitmap>& picture) {
  if (!picture || !picture->HasPicture()) return {};
  if (IsQtLayout(*picture)) return Wrapped(picture);
  LastConversion& last = Last();
  if (last.picture != picture) {
    last.image = QImage();  // the old one goes before a new one is made
    last.image = Converted(*picture);
    last.picture = picture;
  }
  return last.image;
}

}  // namespace vistrel::ui
