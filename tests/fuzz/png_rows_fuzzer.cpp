// Pictures of every depth, any size up to a few hundred pixels, any pixels
// and palette, written by the program's PNG writer under any row filter and
// compression level, then read back by libpng: the file must be one libpng
// accepts, showing exactly the picture's pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/png_filter.h"
#include "platform/libdeflate/png_encoder.h"
#include "png/libpng_reading.h"

using namespace vistrel;

namespace {

class MemorySink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<std::uint8_t> bytes;
};

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  static const int kDepths[] = {32, 24, 16, 8, 4, 1};
  const int depth = kDepths[input.Byte() % 6];
  const std::int32_t width = 1 + (input.Byte() | (input.Byte() & 1) << 8);  // 1 to 512
  const std::int32_t height = 1 + input.Byte() % 64;
  const auto rule = PngFilterRule(input.Byte() % 5);
  const int level = 1 + input.Byte() % 12;

  PixelFormat format{depth, {}};
  if (depth <= 8) {
    // Short tables too: indexes past them must read as black.
    const int entries = 1 + input.Byte() % (1 << depth);
    for (int i = 0; i < entries; ++i) format.palette.push_back({input.Byte(), input.Byte(), input.Byte(), 0});
  }
  Bitmap bitmap(format);
  bitmap.SetSize(width, height);
  // The rest of the input paints the rows, repeated to fill them; runs of a
  // byte make the flat rows the screenshot rule leaves unfiltered.
  if (input.size > 0) {
    std::size_t at = 0;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x, ++at) {
        std::uint32_t value = 0;
        std::memcpy(&value, input.data + (at * 4) % (input.size >= 4 ? input.size - 3 : 1),
                    input.size >= 4 ? 4 : 0);
        bitmap.SetPixel(x, y, depth <= 8 ? value % (1u << depth) : value);
      }
    }
  }

  libdeflate::PngEncoder encoder({level, rule});
  MemorySink sink;
  encoder.Encode(bitmap, sink);
  std::string complaint;
  const auto decoded = png_test::ReadWithLibpng(sink.bytes, &complaint);
  if (!decoded) {
    std::fprintf(stderr, "libpng refuses the file: %s\n", complaint.c_str());
    std::abort();
  }
  const std::string difference = png_test::FirstDifference(bitmap, *decoded);
  if (!difference.empty()) {
    std::fprintf(stderr, "the pixel at %s differs\n", difference.c_str());
    std::abort();
  }
  return 0;
}
