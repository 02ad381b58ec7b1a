#include "platform/win32/png_encoder.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <new>
#include <vector>

#include "graphics/png_rows.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/system_error.h"
#include "support/errors.h"

namespace vistrel::win32 {
namespace {

// Rows handed to the encoder at a time: a band small enough to stay in the
// cache once converted.
constexpr std::int32_t kBandRows = 64;

void Check(HRESULT result, std::string_view step) {
  if (SUCCEEDED(result)) return;
  if (result == E_OUTOFMEMORY) throw OutOfResourcesError();
  throw OutOfResourcesError(WicFailureText(step, result));
}

// The encoded file lives in a memory stream until it is complete; this keeps
// the stream's memory locked while it is copied out.
class LockedMemory {
 public:
  explicit LockedMemory(HGLOBAL memory) : memory_(memory), data_(::GlobalLock(memory)) {
    if (!data_) ThrowResourceError();
  }
  ~LockedMemory() { ::GlobalUnlock(memory_); }
  LockedMemory(const LockedMemory&) = delete;
  LockedMemory& operator=(const LockedMemory&) = delete;

  const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(data_); }

 private:
  HGLOBAL memory_;
  void* data_;
};

WICPixelFormatGUID FormatOf(const PngLayout& layout) {
  if (!layout.indexed) return GUID_WICPixelFormat24bppBGR;
  switch (layout.bitDepth) {
    case 1: return GUID_WICPixelFormat1bppIndexed;
    case 4: return GUID_WICPixelFormat4bppIndexed;
    default: return GUID_WICPixelFormat8bppIndexed;
  }
}

void SetPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame, const Bitmap& bitmap) {
  const std::vector<std::uint8_t> rgb = PngPalette(bitmap);
  std::vector<WICColor> colors(rgb.size() / 3);
  for (std::size_t i = 0; i < colors.size(); ++i)
    colors[i] = 0xFF000000u | WICColor(rgb[3 * i]) << 16 | WICColor(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  ComPtr<IWICPalette> palette;
  Check(factory->CreatePalette(palette.Out()), "making the palette");
  Check(palette->InitializeCustom(colors.data(), UINT(colors.size())), "filling the palette");
  Check(frame->SetPalette(palette.Get()), "setting the palette");
}

void WritePixels(IWICBitmapFrameEncode* frame, const Bitmap& bitmap, const PngLayout& layout) {
  const std::size_t stride = bitmap.Stride();
  // Rows the encoder takes as they are: indexes and 24-bit pixels.
  if (layout.indexed || bitmap.BitsPerPixel() == 24) {
    const std::uint8_t* rows = bitmap.Row(0);
    Check(frame->WritePixels(UINT(bitmap.Height()), UINT(stride), UINT(stride * std::size_t(bitmap.Height())),
                             const_cast<BYTE*>(rows)),
          "writing the rows");
    return;
  }
  const std::size_t bandStride = (layout.rowBytes + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> band;
  try {
    band.resize(bandStride * std::size_t(std::min(kBandRows, bitmap.Height())));
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  for (std::int32_t top = 0; top < bitmap.Height(); top += kBandRows) {
    const std::int32_t rows = std::min(kBandRows, bitmap.Height() - top);
    for (std::int32_t y = 0; y < rows; ++y) PutRowAsBgr(bitmap, top + y, band.data() + bandStride * std::size_t(y));
    Check(frame->WritePixels(UINT(rows), UINT(bandStride), UINT(bandStride * std::size_t(rows)), band.data()),
          "writing the rows");
  }
}

}  // namespace

std::string WicFailureText(std::string_view step, long code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  const std::string system = SystemMessage(static_cast<unsigned long>(code));
  return "PNG encoder: " + std::string(step) + " failed (error " + hex +
         (system.empty() ? std::string() : ": " + system) + ")";
}

void PngEncoder::Encode(const Bitmap& bitmap, ByteSink& sink) {
  if (!bitmap.HasPicture()) return;
  const PngLayout layout = PngLayoutOf(bitmap);

  ComPtr<IWICImagingFactory> factory;
  // The Windows 7 factory: the newer one's CLSID is unknown there.
  Check(::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.Out())),
        "starting the imaging component");
  ComPtr<IStream> stream;
  Check(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), "making the memory stream");
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), "making the PNG encoder");
  Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "starting the encoder");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(frame.Out(), options.Out()), "making the frame");
  Check(frame->Initialize(options.Get()), "starting the frame");
  Check(frame->SetSize(UINT(bitmap.Width()), UINT(bitmap.Height())), "setting the size");
  if (layout.indexed) SetPalette(factory.Get(), frame.Get(), bitmap);
  const WICPixelFormatGUID wanted = FormatOf(layout);
  WICPixelFormatGUID format = wanted;
  Check(frame->SetPixelFormat(&format), "setting the pixel format");
  // Every PNG encoder takes these formats as they are; another answer would
  // mean a conversion that could add an alpha channel or change colours.
  if (format != wanted) throw OutOfResourcesError();
  WritePixels(frame.Get(), bitmap, layout);
  Check(frame->Commit(), "finishing the frame");
  Check(encoder->Commit(), "finishing the file");

  STATSTG status{};
  Check(stream->Stat(&status, STATFLAG_NONAME), "measuring the file");
  HGLOBAL memory = nullptr;
  Check(::GetHGlobalFromStream(stream.Get(), &memory), "reading the file");
  const LockedMemory bytes(memory);
  sink.Write(bytes.Data(), std::size_t(status.cbSize.QuadPart));
}

}  // namespace vistrel::win32
