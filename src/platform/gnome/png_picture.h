#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "graphics/grabbed_image.h"

namespace vistrel::gnome {

// A PNG the shell made, decoded into 32-bit rows the capture reads as they
// are (B, G, R and a fourth byte made 255 on the way). Holds the rows the
// GrabbedImage points into until the next Decode.
class PngPicture {
 public:
  // No rows (a white capture) for bytes that are no PNG.
  GrabbedImage Decode(const std::vector<std::uint8_t>& bytes);

 private:
  QImage image_;
};

}  // namespace vistrel::gnome
