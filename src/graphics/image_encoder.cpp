/*
 * Forwards to the BMP writer, whose errors pass through unchanged.
 */
#include "graphics/image_encoder.h"

#include "graphics/bmp_writer.h"

namespace vistrel {

void BmpEncoder::Encode(const Bitmap& bitmap, ByteSink& sink) { WriteBmp(bitmap, sink); }

}  // namespace vistrel
