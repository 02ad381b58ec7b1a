#pragma once

#include "graphics/image_encoder.h"

namespace vistrel::win32 {

// PNG files written by the Windows Imaging Component (windowscodecs, through
// COM: the thread must be in a ComApartment). 8-bit RGB for 16 bits and
// above, a palette image at 8 bits and fewer (graphics/png_rows.h).
class PngEncoder final : public ImageEncoder {
 public:
  std::string_view Extension() const override { return "png"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override;
};

}  // namespace vistrel::win32
