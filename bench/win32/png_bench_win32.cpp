// PNG encoding of the screenshots in bench/screenshots with the Windows
// Imaging Component (the encoder Vistrel.exe uses), against the BMP writer.
// Each picture is decoded once (by WIC) into a 32-bit capture; the encoder
// then writes it to memory several times and the median time counts. Run
// under Wine here; its windowscodecs writes PNG through libpng.
//
// usage: vistrel_png_bench_win32.exe [ROUNDS] SCREENSHOT.png ...
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/bmp_writer.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/png_encoder.h"
#include "platform/win32/text.h"
#include "../encode_timing.h"

namespace {

using vistrel::Bitmap;
using vistrel::win32::ComPtr;

using vistrel::bench::Measure;
using vistrel::bench::MemorySink;

std::optional<Bitmap> Load(const std::string& path) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()))) ||
      FAILED(factory->CreateDecoderFromFilename(vistrel::win32::Widen(path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  UINT width = 0, height = 0;
  converter->GetSize(&width, &height);
  Bitmap bitmap(vistrel::PixelFormat{32, {}});
  bitmap.SetSize(std::int32_t(width), std::int32_t(height));
  if (FAILED(converter->CopyPixels(nullptr, UINT(bitmap.Stride()), UINT(bitmap.Stride() * height), bitmap.Row(0))))
    return std::nullopt;
  return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vistrel_png_bench_win32 ROUNDS SCREENSHOT.png ...\n");
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  vistrel::win32::ComApartment com;
  vistrel::win32::PngEncoder png;
  std::printf("%d rounds each, median time\n", rounds);
  std::printf("  %-20s %12s %12s %12s %12s\n", "picture", "WIC PNG ms", "PNG bytes", "BMP ms", "BMP bytes");
  for (int i = 2; i < argc; ++i) {
    const std::optional<Bitmap> picture = Load(argv[i]);
    if (!picture) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const auto [pngMs, pngBytes] = Measure(rounds, [&](MemorySink& sink) { png.Encode(*picture, sink); });
    const auto [bmpMs, bmpBytes] = Measure(rounds, [&](MemorySink& sink) { vistrel::WriteBmp(*picture, sink); });
    std::string name = argv[i];
    name = name.substr(name.find_last_of("\\/") + 1);
    std::printf("  %-20s %12.1f %12zu %12.1f %12zu\n", name.c_str(), pngMs, pngBytes, bmpMs, bmpBytes);
  }
  return 0;
}
