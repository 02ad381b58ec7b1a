#pragma once

#include <string>
#include <string_view>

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

// What the error box says when a step of the encoder fails: the step and the
// code in hex, with the system's text for it where it has one (the imaging
// component's own codes have none).
std::string WicFailureText(std::string_view step, long code);

}  // namespace vistrel::win32
