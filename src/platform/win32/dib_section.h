#pragma once

#include <windows.h>

#include <memory>

#include "graphics/bitmap.h"
#include "platform/win32/unique_handles.h"

namespace vistrel::win32 {

// The header and colour table that describe a picture of this layout to GDI:
// top-down rows, BI_RGB (so 16 bits is 5-5-5), the palette at 8 bits or fewer.
struct DibHeader {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};
DibHeader MakeDibHeader(const PixelFormat& format, std::int32_t width, std::int32_t height);

// A picture's memory as a DIB section selected into its own memory DC, so
// GDI draws (BitBlt, DrawIconEx) straight into the pixels the program reads.
class DibSectionStore final : public PixelStore {
 public:
  DibSectionStore(const PixelFormat& format, std::int32_t width, std::int32_t height);
  std::uint8_t* Data() override { return bits_; }
  HDC Dc() const { return dc_.Get(); }

 private:
  UniqueMemoryDc dc_;
  UniqueBitmap bitmap_;
  std::uint8_t* bits_ = nullptr;
  std::unique_ptr<SelectedObject> selection_;  // released first: puts the old bitmap back
};

std::unique_ptr<PixelStore> MakeDibSectionStore(const PixelFormat& format, std::int32_t width,
                                                std::int32_t height, std::size_t stride);

// The DC that draws into a bitmap made with MakeDibSectionStore.
HDC DcOf(Bitmap& bitmap);

}  // namespace vistrel::win32
