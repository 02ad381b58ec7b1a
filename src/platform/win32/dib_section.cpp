#include "platform/win32/dib_section.h"

#include <stdexcept>
#include <string>

#include "platform/win32/system_error.h"

namespace vistrel::win32 {

DibHeader MakeDibHeader(const PixelFormat& format, std::int32_t width, std::int32_t height) {
  DibHeader dib{};
  dib.header.biSize = sizeof(BITMAPINFOHEADER);
  dib.header.biWidth = width;
  dib.header.biHeight = -height;  // top-down, like Bitmap's rows
  dib.header.biPlanes = 1;
  dib.header.biBitCount = static_cast<WORD>(format.bitsPerPixel);
  dib.header.biCompression = BI_RGB;
  dib.header.biClrUsed = static_cast<DWORD>(format.palette.size());
  for (std::size_t i = 0; i < format.palette.size() && i < 256; ++i) {
    const PaletteEntry& e = format.palette[i];
    dib.colors[i] = RGBQUAD{e.blue, e.green, e.red, 0};
  }
  return dib;
}

DibSectionStore::DibSectionStore(const PixelFormat& format, std::int32_t width,
                                 std::int32_t height) {
  const DibHeader dib = MakeDibHeader(format, width, height);
  dc_.Reset(::CreateCompatibleDC(nullptr));
  void* bits = nullptr;
  bitmap_.Reset(::CreateDIBSection(dc_.Get(), dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc_ || !bitmap_ || !bits) ThrowResourceError();
  bits_ = static_cast<std::uint8_t*>(bits);
  selection_ = std::make_unique<SelectedObject>(dc_.Get(), bitmap_.Get());
}

std::unique_ptr<PixelStore> MakeDibSectionStore(const PixelFormat& format, std::int32_t width,
                                                std::int32_t height, std::size_t) {
  return std::make_unique<DibSectionStore>(format, width, height);
}

HDC DcOf(Bitmap& bitmap) {
  auto* store = dynamic_cast<DibSectionStore*>(bitmap.Store());
  if (!store) throw std::logic_error("the picture is not one GDI can draw into");
  return store->Dc();
}

}  // namespace vistrel::win32
