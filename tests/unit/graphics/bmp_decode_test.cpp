// Files from the BMP writer, decoded by an independent decoder (the Python
// imaging library of the system's own Python) and compared pixel by pixel
// with the picture they were written from.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/bmp_cases.h"
#include "graphics/bmp_writer.h"
#include "graphics/pixel_patterns.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using graphics_test::BmpCase;
using graphics_test::BmpCases;
using graphics_test::PatternBitmap;

namespace fs = std::filesystem;

class FileSink : public ByteSink {
 public:
  // Truncating drops whatever an earlier file of the same name held, so the size check sees this
  // run's bytes alone.
  explicit FileSink(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  void Write(const std::uint8_t* data, std::size_t size) override {
    out_.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // A failed ofstream merely sets a flag, so it is turned into an exception that leaves
    // WriteBmp.
    if (!out_) throw StreamWriteError();
  }

 private:
  std::ofstream out_;
};

struct Rgb {
  std::uint8_t red, green, blue;
};

// What a decoder must show for a stored pixel value. For 16 bits only the five
// bits of each channel are given, since decoders widen them to 8 bits in
// different ways.
Rgb ExpectedColour(const PixelFormat& format, std::uint32_t value) {
  switch (format.bitsPerPixel) {
    case 32:
    case 24:
      // The top byte of a 32-bit value is dropped: 0x12405060 gives red 0x40, green 0x50, blue
      // 0x60.
      return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
    case 16:
      // 0x7C1F gives 31, 0, 31; bit 15 belongs to no channel.
      return {std::uint8_t((value >> 10) & 31), std::uint8_t((value >> 5) & 31),
              std::uint8_t(value & 31)};
    default: {
      // at() throws if a pixel's index lies past the end of a short colour table.
      const PaletteEntry& e = format.palette.at(value);
      return {e.red, e.green, e.blue};
    }
  }
}

class TempDir {
 public:
  // The process id keeps test processes that run side by side out of each other's files.
  TempDir() : path_(fs::temp_directory_path() / ("vistrel-bmp-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal is ignored.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

class DecodedByPillow : public ::testing::TestWithParam<BmpCase> {};

TEST_P(DecodedByPillow, ShowsEveryPixelAsWritten) {
  const BmpCase& c = GetParam();
  const TempDir dir;
  const fs::path bmp = dir.Path() / (c.name + ".bmp");
  const fs::path decoded = dir.Path() / (c.name + ".rgb");

  const Bitmap bitmap = PatternBitmap(c.format, c.width, c.height);
  {
    // The inner scope closes the file before its size is read and the decoder opens it; bytes
    // still buffered in the stream would be missing otherwise.
    FileSink sink(bmp);
    WriteBmp(bitmap, sink);
  }
  ASSERT_EQ(fs::file_size(bmp), c.fileSize);

  const std::string command = "'" VISTREL_SYSTEM_PYTHON "' '" VISTREL_BMP_DECODER "' '" +
                              bmp.string() + "' '" + decoded.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  // Exit status 3 skips the case; any other nonzero status fails it below.
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << VISTREL_SYSTEM_PYTHON " has no PIL";
  ASSERT_EQ(WEXITSTATUS(status), 0) << command;

  std::ifstream in(decoded, std::ios::binary);
  std::string format;
  std::int32_t width = 0, height = 0;
  in >> format >> width >> height;
  // Exactly one byte is taken, since the first pixel byte may itself look like white space.
  in.get();  // the line's end
  const std::vector<std::uint8_t> rgb{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
  EXPECT_EQ(format, "BMP");
  ASSERT_EQ(width, c.width);
  ASSERT_EQ(height, c.height);
  ASSERT_EQ(rgb.size(), std::size_t(width) * std::size_t(height) * 3);

  const bool fiveBits = c.format.bitsPerPixel == 16;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Three bytes a pixel, top row first: at width 3, pixel 1,1 starts at byte (1 * 3 + 1) * 3 =
      // 12.
      const std::uint8_t* got = rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
      const Rgb want = ExpectedColour(c.format, bitmap.Pixel(x, y));
      // Shifting right by 3 leaves the top five bits, so a channel of 31 matches whether the
      // decoder widened it to 248 or 255.
      const int shift = fiveBits ? 3 : 0;
      ASSERT_TRUE((got[0] >> shift) == want.red && (got[1] >> shift) == want.green &&
                  (got[2] >> shift) == want.blue)
          << "at " << x << "," << y << ": decoded " << int(got[0]) << "," << int(got[1]) << ","
          << int(got[2]) << (fiveBits ? " (5-bit) " : " ") << "expected " << int(want.red) << ","
          << int(want.green) << "," << int(want.blue);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodedByPillow, ::testing::ValuesIn(BmpCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vistrel
