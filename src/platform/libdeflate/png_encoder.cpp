#include "platform/libdeflate/png_encoder.h"

#include <libdeflate.h>

#include <new>

#include "support/errors.h"

namespace vistrel::libdeflate {

class PngEncoder::Deflater final : public PngDeflater {
 public:
  explicit Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
    // Levels are the program's own; NULL can only mean no memory.
    if (!compressor_) throw OutOfResourcesError();
  }
  ~Deflater() override { libdeflate_free_compressor(compressor_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::size_t Bound(std::size_t size) override { return libdeflate_zlib_compress_bound(compressor_, size); }

  std::size_t Compress(const std::uint8_t* in, std::size_t size, std::uint8_t* out) override {
    const std::size_t written = libdeflate_zlib_compress(compressor_, in, size, out, Bound(size));
    // With room for the bound the stream always fits; 0 would be a broken
    // promise of the library's, and a file without its rows.
    if (written == 0) throw OutOfResourcesError("libdeflate: the compressed rows did not fit");
    return written;
  }

  std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) override {
    // libdeflate takes no data (a null pointer) as asking for the starting
    // value, which would restart the CRC of an empty chunk such as IEND.
    if (size == 0) return crc;
    return libdeflate_crc32(crc, data, size);
  }

 private:
  libdeflate_compressor* compressor_;
};

// Measured on bench/screenshots against libpng's defaults (zlib level 6,
// every filter tried on each row): level 2 is libdeflate's fastest on
// screenshots, and files come out about the same size as libpng's. Level 1
// is both slower and larger on them; level 4 and up gain a few per cent at
// up to half again the time on photographs. Up and Paeth lose to Sub on
// photographs; on windows and text no filter wins.
PngSettings ScreenshotSettings() { return {2, PngFilterRule::kFlatOrSub}; }

PngEncoder::PngEncoder(PngSettings settings) : settings_(settings) {}
PngEncoder::~PngEncoder() = default;

void PngEncoder::Encode(const Bitmap& bitmap, ByteSink& sink) {
  if (!bitmap.HasPicture()) return;
  if (!deflater_) {
    try {
      deflater_ = std::make_unique<Deflater>(settings_.compressionLevel);
    } catch (const std::bad_alloc&) {
      throw OutOfResourcesError();
    }
  }
  writer_.Write(bitmap, settings_.filters, *deflater_, sink);
}

}  // namespace vistrel::libdeflate
