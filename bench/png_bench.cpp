// PNG encoding of real screenshots (bench/screenshots): the program's
// settings against libpng's own defaults, which most programs that write PNG
// use, and a few other settings for comparison. Each picture is decoded once
// into a 32-bit capture, as the screen grab gives it; every encoder then
// writes it to memory several times, and the median time counts.
//
// usage: vistrel_png_bench [ROUNDS] [SCREENSHOT.png ...]
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/bmp_writer.h"
#include "platform/libpng/png_encoder.h"
#include "encode_timing.h"

namespace {

using vistrel::Bitmap;

using vistrel::bench::MemorySink;

std::optional<Bitmap> Load(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(vistrel::PixelFormat{32, {}});
  bitmap.SetSize(std::int32_t(image.width), std::int32_t(image.height));
  if (!png_image_finish_read(&image, nullptr, bitmap.Row(0), png_int_32(bitmap.Stride()), nullptr))
    return std::nullopt;
  return bitmap;
}

using Result = vistrel::bench::EncodeTiming;
using vistrel::bench::Measure;

struct Candidate {
  const char* name;
  std::optional<vistrel::libpng::PngSettings> settings;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> files(argv + std::min(argc, 2), argv + argc);
  if (files.empty()) {
    for (const char* name : {"desktop-1080p", "photo-1080p", "terminal-1080p", "desktop-4k"})
      files.push_back(std::string(VISTREL_SCREENSHOTS) + "/" + name + ".png");
  }
  const std::vector<Candidate> candidates = {
      {"libpng defaults (reference)", std::nullopt},
      {"vistrel (level 4, sub or up)", vistrel::libpng::ScreenshotSettings()},
      {"level 4, sub", vistrel::libpng::PngSettings{4, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB}},
      {"level 2, none or sub", vistrel::libpng::PngSettings{2, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE | PNG_FILTER_SUB}},
      {"level 1, every filter", vistrel::libpng::PngSettings{1, Z_FILTERED, PNG_ALL_FILTERS}},
      {"level 1, up, run lengths only", vistrel::libpng::PngSettings{1, Z_RLE, PNG_FILTER_UP}},
  };

  std::printf("%d rounds each, median time; ratios against libpng's defaults\n", rounds);
  std::vector<double> totalTime(candidates.size() + 1, 0);
  std::vector<double> totalBytes(candidates.size() + 1, 0);
  for (const std::string& file : files) {
    const std::optional<Bitmap> picture = Load(file);
    if (!picture) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 1;
    }
    std::printf("\n%s (%d x %d)\n", file.substr(file.find_last_of('/') + 1).c_str(), picture->Width(),
                picture->Height());
    std::printf("  %-34s %10s %12s %8s %8s\n", "encoder", "ms", "bytes", "speed", "size");
    Result reference{};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      vistrel::libpng::PngEncoder encoder(candidates[i].settings);
      const Result r = Measure(rounds, [&](MemorySink& sink) { encoder.Encode(*picture, sink); });
      if (i == 0) reference = r;
      totalTime[i] += r.milliseconds;
      totalBytes[i] += double(r.bytes);
      std::printf("  %-34s %10.1f %12zu %7.2fx %7.3fx\n", candidates[i].name, r.milliseconds, r.bytes,
                  reference.milliseconds / r.milliseconds, double(r.bytes) / double(reference.bytes));
    }
    const Result bmp = Measure(rounds, [&](MemorySink& sink) { vistrel::WriteBmp(*picture, sink); });
    totalTime.back() += bmp.milliseconds;
    totalBytes.back() += double(bmp.bytes);
    std::printf("  %-34s %10.1f %12zu %7.2fx %7.3fx\n", "BMP (the default format)", bmp.milliseconds, bmp.bytes,
                reference.milliseconds / bmp.milliseconds, double(bmp.bytes) / double(reference.bytes));
  }
  std::printf("\nall pictures together\n");
  for (std::size_t i = 0; i < candidates.size(); ++i)
    std::printf("  %-34s %10.1f %12.0f %7.2fx %7.3fx\n", candidates[i].name, totalTime[i], totalBytes[i],
                totalTime[0] / totalTime[i], totalBytes[i] / totalBytes[0]);
  return 0;
}
