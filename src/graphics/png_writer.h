#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/bitmap.h"
#include "graphics/byte_sink.h"
#include "graphics/png_filter.h"

namespace vistrel {

// What writing a PNG file needs from a compression library.
class PngDeflater {
 public:
  virtual ~PngDeflater() = default;
  // The most bytes Compress writes for size bytes in.
  virtual std::size_t Bound(std::size_t size) = 0;
  // [in, in + size) as one zlib stream (RFC 1950) at out, which has room for
  // Bound(size) bytes; returns the stream's length.
  virtual std::size_t Compress(const std::uint8_t* in, std::size_t size, std::uint8_t* out) = 0;
  // The CRC-32 of zlib and PNG over data, continued from crc (0 to begin).
  virtual std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) = 0;
};

// Writes pictures as PNG files laid out as PngLayoutOf says: the signature,
// IHDR, sBIT (16-bit pictures) or PLTE (palette pictures), IDAT chunks
// holding one zlib stream of the rows filtered by rule, and IEND.
// The filtered rows and their compressed stream need room of about the
// picture's size each; the writer keeps it from one picture to the next, as
// first use of fresh memory costs more than filtering into it.
class PngWriter {
 public:
  // A bitmap without a picture writes nothing. Memory that cannot be had
  // raises OutOfResourcesError; the sink's errors pass through. A large
  // picture is filtered on two threads at once, this one and one more.
  void Write(const Bitmap& bitmap, PngFilterRule rule, PngDeflater& deflater, ByteSink& sink);

 private:
  struct Room {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::uint8_t* AtLeast(std::size_t wanted);
  };
  Room filtered_;
  Room stream_;
};

}  // namespace vistrel
