// The capture's work after the screen grab: building the region, cropping
// with white gaps, and encoding the BMP bytes, on a 1920 x 1080 32-bit
// desktop. A plain memcpy of the desktop's bytes is the floor to compare with.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "capture/capture_screen.h"
#include "graphics/bmp_writer.h"
#include "graphics/region.h"
#include "encode_timing.h"

namespace {

using vistrel::Bitmap;
using vistrel::PixelFormat;
using vistrel::Rect;
using vistrel::Region;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

Bitmap Desktop() {
  Bitmap desktop(PixelFormat{32, {}});
  desktop.SetSize(kWidth, kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(desktop.Row(y));
    for (std::int32_t x = 0; x < kWidth; ++x) row[x] = static_cast<std::uint32_t>(x * 7 + y * 131);
  }
  return desktop;
}

using vistrel::bench::MemorySink;

// The foreground window covers the whole desktop and a menu stands on it:
// the largest picture a capture can give.
Region WholeDesktopWithMenu() {
  Region region;
  region.Add({0, 0, kWidth, kHeight});
  region.Add({300, 200, 560, 700});
  return region;
}

// A window with its menu reaching past it: two spans per row, white gaps.
Region WindowWithMenuBeside() {
  Region region;
  region.Add({100, 80, 1300, 880});
  region.Add({1250, 300, 1500, 1000});
  return region;
}

void MemcpyFloor(benchmark::State& state) {
  const Bitmap desktop = Desktop();
  const std::size_t size = desktop.Stride() * kHeight;
  std::vector<std::uint8_t> target(size);
  for (auto _ : state) {
    std::memcpy(target.data(), desktop.Row(0), size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(MemcpyFloor)->Unit(benchmark::kMillisecond);

// Buffers kept between captures, as the resident program keeps them.
void CropAndEncode(benchmark::State& state, Region (*makeRegion)()) {
  const Bitmap desktop = Desktop();
  Bitmap result;
  MemorySink sink;
  for (auto _ : state) {
    const Region region = makeRegion();
    vistrel::CropToRegion(desktop, {0, 0, kWidth, kHeight}, region, result);
    sink.Rewind();
    vistrel::WriteBmp(result, sink);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * result.Stride() * result.Height()));
}
BENCHMARK_CAPTURE(CropAndEncode, WholeDesktop, WholeDesktopWithMenu)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CropAndEncode, WindowAndMenu, WindowWithMenuBeside)->Unit(benchmark::kMillisecond);

// Fresh buffers every time: the page-fault cost a resident program avoids.
void CropAndEncodeFreshBuffers(benchmark::State& state) {
  const Bitmap desktop = Desktop();
  for (auto _ : state) {
    Bitmap result;
    MemorySink sink;
    vistrel::CropToRegion(desktop, {0, 0, kWidth, kHeight}, WholeDesktopWithMenu(), result);
    vistrel::WriteBmp(result, sink);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(CropAndEncodeFreshBuffers)->Unit(benchmark::kMillisecond);

}  // namespace
