#include "platform/gnome/png_picture.h"

#include <cstring>
#include <span>
#include <thread>

#include "graphics/pixel_runs.h"
#include "platform/gnome/png_files.h"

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

QImage DecodedBand(std::span<const std::uint8_t> file) {
  const QImage band = QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG");
  return band.isNull() ? band : band.convertToFormat(QImage::Format_RGB32);
}

// The bands stacked into one picture, or a null one when a band cannot be
// read or is of another width than the first. Each band is decoded on a
// thread of its own, as the shell encoded them: one after another they
// take longer than the rest of the capture.
QImage Stacked(const std::vector<std::span<const std::uint8_t>>& files) {
  std::vector<QImage> bands(files.size());
  {
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < files.size(); ++i)
      helpers.emplace_back([&bands, &files, i] { bands[i] = DecodedBand(files[i]); });
    bands[0] = DecodedBand(files[0]);
  }
  int height = 0;
  for (const QImage& band : bands) {
    if (band.isNull() || band.width() != bands.front().width()) return {};
    height += band.height();
  }
  if (bands.size() == 1) return bands.front();
  QImage image(bands.front().width(), height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  int top = 0;
  for (const QImage& band : bands) {
    for (int y = 0; y < band.height(); ++y)
      std::memcpy(image.scanLine(top + y), band.constScanLine(y), static_cast<std::size_t>(band.bytesPerLine()));
    top += band.height();
  }
  return image;
}

}  // namespace

GrabbedImage PngPicture::Decode(const std::vector<std::uint8_t>& bytes, std::int32_t width,
                                std::int32_t height) {
  static const Rgb32Rows kConverter;
  const std::vector<std::span<const std::uint8_t>> files = SplitPngFiles(bytes);
  image_ = files.empty() ? QImage() : Stacked(files);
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
