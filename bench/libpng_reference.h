#pragma once

#include "graphics/image_encoder.h"

namespace vistrel::bench {

// PNG files written by libpng at its own defaults (zlib level 6, every
// filter tried on each row), as most programs that write PNG files use it:
// the PNG bench's reference. 8-bit RGB for 16 bits and above, a palette
// image at 8 bits and fewer (graphics/png_rows.h), as the program writes.
class LibpngEncoder final : public ImageEncoder {
 public:
  std::string_view Extension() const override { return "png"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override;
};

}  // namespace vistrel::bench
