// The system's PNG encoder (libdeflate on Linux, the Windows Imaging Component on
// Windows) as the capture uses it: its extension, nothing for no picture, a
// PNG signature for a picture, and a sink that fails part-way (a full disk)
// raising the sink's error, with nothing left behind (the sanitizers and the
// resource tests would see a leak).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/pixel_patterns.h"
#include "support/errors.h"

#include "system_png.h"

using vistrel::testing::SystemPng;

namespace vistrel {
namespace {

// Keeps up to capacity bytes, then refuses as a full disk does.
class LimitedSink final : public ByteSink {
 public:
  explicit LimitedSink(std::size_t capacity) : capacity_(capacity) {}
  void Write(const std::uint8_t* data, std::size_t size) override {
    if (bytes.size() + size > capacity_) throw StreamWriteError();
    bytes.insert(bytes.end(), data, data + size);
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::size_t capacity_;
};

TEST(SystemPngEncoder, NamesItsFilesPng) {
  SystemPng png;
  EXPECT_EQ(png.encoder.Extension(), "png");
}

TEST(SystemPngEncoder, WritesNothingForNoPicture) {
  SystemPng png;
  LimitedSink sink(SIZE_MAX);
  png.encoder.Encode(Bitmap(PixelFormat{32, {}}), sink);
  EXPECT_TRUE(sink.bytes.empty());
}

TEST(SystemPngEncoder, WritesAPngAtEveryDepth) {
  SystemPng png;
  for (const PixelFormat& format : graphics_test::AllDepths()) {
    LimitedSink sink(SIZE_MAX);
    png.encoder.Encode(graphics_test::PatternBitmap(format, 37, 11), sink);
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(sink.bytes.size(), sizeof kSignature) << graphics_test::DepthName(format);
    EXPECT_EQ(std::memcmp(sink.bytes.data(), kSignature, sizeof kSignature), 0)
        << graphics_test::DepthName(format);
  }
}

TEST(SystemPngEncoder, AFullDiskPartWayRaisesTheWriteError) {
  SystemPng png;
  for (const PixelFormat& format : graphics_test::AllDepths()) {
    for (const std::size_t capacity : {std::size_t(0), std::size_t(40), std::size_t(3000)}) {
      LimitedSink sink(capacity);
      EXPECT_THROW(png.encoder.Encode(graphics_test::PatternBitmap(format, 300, 200), sink), StreamWriteError)
          << graphics_test::DepthName(format) << " with room for " << capacity << " bytes";
    }
  }
}

}  // namespace
}  // namespace vistrel
