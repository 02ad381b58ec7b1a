#pragma once

#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/byte_sink.h"

namespace vistrel {

// Turns a capture into the bytes of its file. The capture only picks one by
// the format the user asked for; which library does the work is each
// system's business (graphics for BMP, the platform for PNG).
class ImageEncoder {
 public:
  virtual ~ImageEncoder() = default;
  // The file name's extension, lower case, without the dot.
  virtual std::string_view Extension() const = 0;
  // A bitmap without a picture writes nothing. Errors are raised as the BMP
  // writer raises them: OutOfResourcesError, StreamWriteError from the sink.
  virtual void Encode(const Bitmap& bitmap, ByteSink& sink) = 0;
};

// The program's own BMP writer (WriteBmp) as an encoder: the default format.
class BmpEncoder final : public ImageEncoder {
 public:
  std::string_view Extension() const override { return "bmp"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override;
};

}  // namespace vistrel
