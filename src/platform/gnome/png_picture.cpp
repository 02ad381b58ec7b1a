#include "platform/gnome/png_picture.h"

#include "graphics/pixel_runs.h"

namespace vistrel::gnome {
namespace {

// QImage's RGB32 lies in memory as B, G, R, 0xff on little-endian machines:
// the capture's 32-bit layout.
class Rgb32Rows final : public RowConverter {
 public:
  void ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX, std::uint8_t* targetRow,
                  std::int32_t x, std::int32_t count) const override {
    pixel_runs::CopyRun(targetRow, x, sourceRow, sourceX, count, 32, true);
  }
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32's bytes are read as B, G, R, X");

}  // namespace

GrabbedImage PngPicture::Decode(const std::vector<std::uint8_t>& bytes, std::int32_t width,
                                std::int32_t height) {
  static const Rgb32Rows kConverter;
  image_ = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  if (!image_.isNull() && width > 0 && height > 0 && image_.size() != QSize(width, height))
    image_ = image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!image_.isNull()) image_ = image_.convertToFormat(QImage::Format_RGB32);
  GrabbedImage grabbed;
  grabbed.format = PixelFormat{32, {}};
  grabbed.converter = &kConverter;
  if (image_.isNull()) return grabbed;
  grabbed.width = image_.width();
  grabbed.height = image_.height();
  grabbed.bytesPerLine = static_cast<std::size_t>(image_.bytesPerLine());
  grabbed.rows = image_.constBits();
  return grabbed;
}

}  // namespace vistrel::gnome
