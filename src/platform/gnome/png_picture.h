#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "graphics/grabbed_image.h"

namespace vistrel::gnome {

// The picture the shell made of an area, PNG bands of its full width one
// after another, top to bottom, decoded into 32-bit rows the capture reads
// as they are (B, G, R and a fourth byte made 255 on the way). Holds the
// rows the GrabbedImage points into until the next Decode.
class PngPicture {
 public:
  // No rows (a white capture) for bytes that are no such bands. The shell renders
  // an area at its monitor's scale (twice its size in each direction at
  // 200 %), while the reading and the crop count stage pixels: a picture of
  // another size than width x height is scaled to it.
  GrabbedImage Decode(const std::vector<std::uint8_t>& bytes, std::int32_t width, std::int32_t height);

 private:
  QImage image_;
};

}  // namespace vistrel::gnome
