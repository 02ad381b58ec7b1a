// PNG encoding of real screenshots (bench/screenshots): the program's
// encoder against libpng at its own defaults, which most programs that write
// PNG use, and the program's writer at other levels and filters. Each picture is decoded once
// into a 32-bit capture, as the screen grab gives it; every encoder then
// writes it to memory several times, and the median time counts.
//
// usage: vistrel_png_bench [ROUNDS] [SCREENSHOT.png ...]
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/bmp_writer.h"
#include "platform/libdeflate/png_encoder.h"
#include "encode_timing.h"
#include "libpng_reference.h"

namespace {

using vistrel::Bitmap;

using vistrel::bench::MemorySink;

// Reads in libpng's two simplified steps: the header gives the size, the bitmap is sized from it,
// and then the pixels go straight into its rows. Empty when either step fails.
std::optional<Bitmap> Load(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Four bytes a pixel, blue first, whatever colour type the file has; this fills the 32-bit
  // bitmap without a conversion of our own.
  image.format = PNG_FORMAT_BGRA;
  Bitmap bitmap(vistrel::PixelFormat{32, {}});
  bitmap.SetSize(std::int32_t(image.width), std::int32_t(image.height));
  // libpng counts the row stride in components, which are single bytes in this format, so the byte
  // stride fits as it is. Positive means top row first.
  if (!png_image_finish_read(&image, nullptr, bitmap.Row(0), png_int_32(bitmap.Stride()), nullptr))
    return std::nullopt;
  return bitmap;
}

using Result = vistrel::bench::EncodeTiming;
using vistrel::bench::Measure;

using vistrel::PngFilterRule;
using vistrel::libdeflate::PngSettings;

struct Candidate {
  const char* name;
  // The optional also picks the encoder class in EncoderFor, so an empty one is a choice and not
  // an error.
  std::optional<PngSettings> settings;  // none: libpng's defaults
};

std::unique_ptr<vistrel::ImageEncoder> EncoderFor(const Candidate& candidate) {
  if (!candidate.settings) return std::make_unique<vistrel::bench::LibpngEncoder>();
  return std::make_unique<vistrel::libdeflate::PngEncoder>(*candidate.settings);
}

}  // namespace

int main(int argc, char** argv) {
  // At least one round, since Measure takes the middle of its sorted times and would index an
  // empty vector at 0. Text that is not a number counts as 0 and so gives 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Without arguments both ends are argv + 1 and the list is empty.
  std::vector<std::string> files(argv + std::min(argc, 2), argv + argc);
  if (files.empty()) {
    for (const char* name : {"desktop-1080p", "photo-1080p", "terminal-1080p", "desktop-4k"})
      files.push_back(std::string(VISTREL_SCREENSHOTS) + "/" + name + ".png");
  }
  // The reference has to stay first: the ratios below divide by entry 0.
  const std::vector<Candidate> candidates = {
      {"libpng defaults (reference)", std::nullopt},
      {"vistrel (level 2, flat none, else sub)", vistrel::libdeflate::ScreenshotSettings()},
      {"level 2, none", PngSettings{2, PngFilterRule::kNone}},
      {"level 2, sub", PngSettings{2, PngFilterRule::kSub}},
      {"level 2, up", PngSettings{2, PngFilterRule::kUp}},
      {"level 2, paeth", PngSettings{2, PngFilterRule::kPaeth}},
      {"level 1, flat none, else sub", PngSettings{1, PngFilterRule::kFlatOrSub}},
      {"level 4, flat none, else sub", PngSettings{4, PngFilterRule::kFlatOrSub}},
      {"level 6, flat none, else sub", PngSettings{6, PngFilterRule::kFlatOrSub}},
  };

  std::printf("%d rounds each, median time; ratios against libpng's defaults\n", rounds);
  // One slot per candidate and a last one for BMP, reached by back().
  std::vector<double> totalTime(candidates.size() + 1, 0);
  std::vector<double> totalBytes(candidates.size() + 1, 0);
  for (const std::string& file : files) {
    const std::optional<Bitmap> picture = Load(file);
    if (!picture) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 1;
    }
    // A path without a slash gives npos, and npos + 1 wraps to 0, so the whole name is shown.
    std::printf("\n%s (%d x %d)\n", file.substr(file.find_last_of('/') + 1).c_str(), picture->Width(),
                picture->Height());
    std::printf("  %-40s %10s %12s %8s %8s\n", "encoder", "ms", "bytes", "speed", "size");
    Result reference{};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const std::unique_ptr<vistrel::ImageEncoder> encoder = EncoderFor(candidates[i]);
      const Result r = Measure(rounds, [&](MemorySink& sink) { encoder->Encode(*picture, sink); });
      // Set before the row is printed, so the reference's own row shows 1.00x.
      if (i == 0) reference = r;
      totalTime[i] += r.milliseconds;
      totalBytes[i] += double(r.bytes);
      // Speed is reference over candidate, size the other way round: 20 ms and 500 bytes against
      // 100 ms and 400 bytes print 5.00x and 1.250x.
      std::printf("  %-40s %10.1f %12zu %7.2fx %7.3fx\n", candidates[i].name, r.milliseconds, r.bytes,
                  reference.milliseconds / r.milliseconds, double(r.bytes) / double(reference.bytes));
    }
    const Result bmp = Measure(rounds, [&](MemorySink& sink) { vistrel::WriteBmp(*picture, sink); });
    totalTime.back() += bmp.milliseconds;
    totalBytes.back() += double(bmp.bytes);
    std::printf("  %-40s %10.1f %12zu %7.2fx %7.3fx\n", "BMP (the default format)", bmp.milliseconds, bmp.bytes,
                reference.milliseconds / bmp.milliseconds, double(bmp.bytes) / double(reference.bytes));
  }
  std::printf("\nall pictures together\n");
  // Ratios of sums, so slow pictures weigh more: 10 + 90 ms against 5 + 10 ms gives 6.67x, not the
  // 5.5x mean of 2x and 9x.
  for (std::size_t i = 0; i < candidates.size(); ++i)
    std::printf("  %-40s %10.1f %12.0f %7.2fx %7.3fx\n", candidates[i].name, totalTime[i], totalBytes[i],
                totalTime[0] / totalTime[i], totalBytes[i] / totalBytes[0]);
  return 0;
}
