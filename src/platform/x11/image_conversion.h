#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/grabbed_image.h"
#include "graphics/pixel_format.h"

namespace vistrel::x11 {

enum class ByteOrder { kLeastSignificantFirst, kMostSignificantFirst };

// How the server laid out the pixels of an image (the fields of an XImage in
// Z format), kept free of X types so the conversion runs on any buffer.
// Colour masks are all zero for an indexed (colormap) visual.
struct ImageLayout {
  int bitsPerPixel = 32;
  ByteOrder byteOrder = ByteOrder::kLeastSignificantFirst;
  std::uint32_t redMask = 0;
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;

  bool IsIndexed() const { return (redMask | greenMask | blueMask) == 0; }
};

struct ImageView {
  const std::uint8_t* data = nullptr;
  std::size_t bytesPerLine = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  ImageLayout layout;
};

// The picture format a capture of such a screen is kept in: colour visuals of
// more than 16 bits of colour give 32-bit pixels, those of 16 or fewer 5-5-5,
// indexed ones 8 bits with colormap (its first 256 entries, or one black
// entry when it is empty) as the palette.
PixelFormat CaptureFormat(const ImageLayout& layout, const std::vector<PaletteEntry>& colormap);

// Converts runs of rows in layout into pixels of target (a CaptureFormat of
// that layout) as ConvertImage describes. Raises Error for a layout or a
// target it cannot convert.
class ServerRowConverter final : public RowConverter {
 public:
  ServerRowConverter(const ImageLayout& layout, const PixelFormat& target);
  void ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX, std::uint8_t* targetRow,
                  std::int32_t x, std::int32_t count) const override;

 private:
  ImageLayout layout_;
  int targetBitsPerPixel_;
  std::size_t paletteSize_;
};

// Fills the top-left image.width x image.height pixels of target (a bitmap of
// CaptureFormat(image.layout, ...) at least that large) with the image's
// pixels. Channels are rescaled from the masks' widths: 8-bit channels are
// copied, narrower ones stretched to 8 bits, and 5-5-5 keeps each channel's
// top 5 bits. 32-bit pixels get 255 in their fourth byte. Indexed pixels are
// copied as palette indexes. Raises Error for a pixel size other than 4, 8,
// 16, 24 or 32 bits.
void ConvertImage(const ImageView& image, Bitmap& target);

}  // namespace vistrel::x11
