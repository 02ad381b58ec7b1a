#pragma once

#include <optional>

#include "graphics/image_encoder.h"

namespace vistrel::libpng {

// How hard zlib works and which row filter libpng applies.
struct PngSettings {
  int compressionLevel;
  int strategy;  // zlib's Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE, ...
  int filters;   // libpng's PNG_FILTER_* bits
};

// Settings for screenshots: large runs of one colour, text, the odd photo.
// Chosen on the pictures in bench/screenshots (bench/png_bench.cpp): faster
// than libpng's own defaults (zlib level 6, every filter tried on each row)
// for files of about the same size.
PngSettings ScreenshotSettings();

// PNG files written with libpng: 8-bit RGB for 16 bits and above, a palette
// image at 8 bits and fewer (graphics/png_rows.h).
class PngEncoder final : public ImageEncoder {
 public:
  // Without settings, libpng's own defaults (what most programs that write
  // PNG files use): the bench's reference.
  explicit PngEncoder(std::optional<PngSettings> settings = ScreenshotSettings()) : settings_(settings) {}

  std::string_view Extension() const override { return "png"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override;

 private:
  std::optional<PngSettings> settings_;
};

}  // namespace vistrel::libpng
