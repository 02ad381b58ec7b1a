// Writes every picture layout the BMP tests pin twice, as NAME.bmp with the
// BMP writer and as NAME.png with this system's PNG encoder (libdeflate on
// Linux, the Windows Imaging Component on Windows), into the folder named
// on the command line; compare_png_bmp.py then decodes both with Pillow.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "graphics/bmp_cases.h"
#include "graphics/image_encoder.h"
#include "support/errors.h"

#include "system_png.h"

using vistrel::testing::SystemPng;

namespace {

namespace fs = std::filesystem;

class FileSink final : public vistrel::ByteSink {
 public:
  explicit FileSink(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  void Write(const std::uint8_t* data, std::size_t size) override {
    out_.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out_) throw vistrel::StreamWriteError();
  }

 private:
  std::ofstream out_;
};

void WriteWith(vistrel::ImageEncoder& encoder, const vistrel::Bitmap& bitmap, const fs::path& path) {
  FileSink sink(path);
  encoder.Encode(bitmap, sink);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_png_cases FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    SystemPng png;
    vistrel::BmpEncoder bmp;
    for (const auto& c : vistrel::graphics_test::BmpCases()) {
      const vistrel::Bitmap bitmap = vistrel::graphics_test::PatternBitmap(c.format, c.width, c.height);
      WriteWith(bmp, bitmap, folder / (c.name + ".bmp"));
      WriteWith(png.encoder, bitmap, folder / (c.name + ".png"));
    }
    // No picture: both files stay empty.
    const vistrel::Bitmap empty(vistrel::PixelFormat{32, {}});
    WriteWith(bmp, empty, folder / "NoPicture.bmp");
    WriteWith(png.encoder, empty, folder / "NoPicture.png");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_png_cases: %s\n", e.what());
    return 1;
  }
  return 0;
}
