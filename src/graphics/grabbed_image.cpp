/*
 * Presents a bitmap as a grabbed image without copying its pixels: the result points at the
 * bitmap's own rows, so it must not outlive them, and carries a converter that copies runs within
 * one format.
 */
#include "graphics/grabbed_image.h"

#include "graphics/pixel_runs.h"

namespace vistrel {
namespace {

class SameFormatCopy final : public RowConverter {
 public:
  explicit SameFormatCopy(int bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {}
  void ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX, std::uint8_t* targetRow,
                  std::int32_t x, std::int32_t count) const override {
    pixel_runs::CopyRun(targetRow, x, sourceRow, sourceX, count, bitsPerPixel_, true);
  }

 private:
  int bitsPerPixel_;
};

// The converters are static because the image keeps only a pointer; an unlisted depth is copied as
// 1 bit.
const RowConverter& CopyAt(int bitsPerPixel) {
  static const SameFormatCopy k32(32), k24(24), k16(16), k8(8), k4(4), k1(1);
  switch (bitsPerPixel) {
    case 32: return k32;
    case 24: return k24;
    case 16: return k16;
    case 8: return k8;
    case 4: return k4;
    default: return k1;
  }
}

}  // namespace

GrabbedImage GrabbedImageOf(const Bitmap& bitmap) {
  GrabbedImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.format = bitmap.Format();
  image.converter = &CopyAt(bitmap.BitsPerPixel());
  // Without a picture rows stays null, so HasPixels is false whatever the size.
  if (bitmap.HasPicture()) {
    image.rows = bitmap.Row(0);
    image.bytesPerLine = bitmap.Stride();
  }
  return image;
}

}  // namespace vistrel
