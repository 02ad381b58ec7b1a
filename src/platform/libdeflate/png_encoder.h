#pragma once

#include <memory>

#include "graphics/image_encoder.h"
#include "graphics/png_filter.h"
#include "graphics/png_writer.h"

namespace vistrel::libdeflate {

// How hard libdeflate works (its levels 1 to 12) and which row filters go
// before it.
struct PngSettings {
  int compressionLevel;
  PngFilterRule filters;
};

// Settings for screenshots: large runs of one colour, text, the odd photo.
// Chosen on the pictures in bench/screenshots (bench/png_bench.cpp).
PngSettings ScreenshotSettings();

// PNG files written by graphics/png_writer, compressed by libdeflate in one
// call over the whole filtered picture.
class PngEncoder final : public ImageEncoder {
 public:
  explicit PngEncoder(PngSettings settings = ScreenshotSettings());
  ~PngEncoder() override;
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  std::string_view Extension() const override { return "png"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override;

 private:
  class Deflater;
  PngSettings settings_;
  std::unique_ptr<Deflater> deflater_;  // made at the first picture
  PngWriter writer_;
};

}  // namespace vistrel::libdeflate
