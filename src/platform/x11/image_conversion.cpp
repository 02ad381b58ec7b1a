/*
 * Converts pixels in the X server's layout into bitmap rows of 32, 16 or 8 bits. CaptureFormat
 * chooses a target format from the screen's masks or colormap. ServerRowConverter checks both
 * depths once at construction, then hands each run to the routine for its target depth. Layouts
 * that exactly match a common one take a short path; the others are fetched pixel by pixel and
 * scaled channel by channel. ConvertImage drives a converter over the rows of a whole image.
 */
#include "platform/x11/image_conversion.h"

#include <bit>
#include <cstring>
#include <string>

#include "graphics/pixel_runs.h"
#include "support/errors.h"

namespace vistrel::x11 {

namespace {

// One colour channel of a mask: where it sits and how wide it is.
struct Channel {
  // The order of these fields matters: max is computed from shift, which must be initialised
  // before it. A mask of 0x07E0 gives shift 5, bits 6 and max 63.
  int shift = 0;
  int bits = 0;
  std::uint32_t max = 0;

  // An empty mask gets shift 0, since countr_zero would give 32 and shifting a 32-bit value that
  // far is undefined.
  explicit Channel(std::uint32_t mask)
      : shift(mask ? std::countr_zero(mask) : 0),
        bits(std::popcount(mask)),
        max(mask ? mask >> shift : 0) {}

  std::uint32_t Raw(std::uint32_t pixel) const { return (pixel >> shift) & max; }

  std::uint32_t To8(std::uint32_t pixel) const {
    const std::uint32_t value = Raw(pixel);
    // Wide channels keep their top bits: 1023 in 10 bits becomes 1023 >> 2 = 255.
    if (bits >= 8) return value >> (bits - 8);
    // An empty mask reads as 0 and must not reach the division.
    if (max == 0) return 0;
    // Adding half of max rounds to nearest, and full scale stays full scale: 16 of 31 gives (4080
    // + 15) / 31 = 132, and 31 gives 255.
    return (value * 255u + max / 2) / max;
  }

  std::uint32_t To5(std::uint32_t pixel) const {
    const std::uint32_t value = Raw(pixel);
    if (bits >= 5) return value >> (bits - 5);
    if (max == 0) return 0;
    // Same rounding towards 31: 8 of 15 gives (248 + 7) / 15 = 17.
    return (value * 31u + max / 2) / max;
  }
};

// Builds the pixel from single bytes, so neither the host's byte order nor the row's alignment
// matters.
std::uint32_t FetchPixel(const std::uint8_t* row, std::int32_t x, const ImageLayout& layout) {
  const bool lsb = layout.byteOrder == ByteOrder::kLeastSignificantFirst;
  switch (layout.bitsPerPixel) {
    case 32: {
      const std::uint8_t* p = row + std::size_t(x) * 4;
      // The top byte is widened first: as a promoted int, a value of 128 or more would be shifted
      // into the sign bit.
      return lsb ? p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24
                 : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    case 24: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return lsb ? p[0] | p[1] << 8 | p[2] << 16 : p[0] << 16 | p[1] << 8 | p[2];
    }
    case 16: {
      const std::uint8_t* p = row + std::size_t(x) * 2;
      return lsb ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
    }
    case 8:
      return row[x];
    case 4: {
      // Xlib orders the two nibbles of a byte by the image's byte order.
      const std::uint8_t byte = row[x / 2];
      const bool firstNibble = x % 2 == 0;
      // For byte 0x21, least significant first gives 1 for the even pixel and 2 for the odd one;
      // the other order gives 2, then 1.
      return (firstNibble == lsb) ? byte & 0x0F : byte >> 4;
    }
    default:
      return 0;
  }
}

// Byte order and all three masks must match, because the short path copies the colour bytes
// without looking at the masks.
bool IsStandard32(const ImageLayout& l) {
  return l.bitsPerPixel == 32 && l.byteOrder == ByteOrder::kLeastSignificantFirst &&
         l.redMask == 0xFF0000 && l.greenMask == 0xFF00 && l.blueMask == 0xFF;
}

bool IsStandard565(const ImageLayout& l) {
  return l.bitsPerPixel == 16 && l.byteOrder == ByteOrder::kLeastSignificantFirst &&
         l.redMask == 0xF800 && l.greenMask == 0x07E0 && l.blueMask == 0x001F;
}

bool IsStandard555(const ImageLayout& l) {
  return l.bitsPerPixel == 16 && l.byteOrder == ByteOrder::kLeastSignificantFirst &&
         l.redMask == 0x7C00 && l.greenMask == 0x03E0 && l.blueMask == 0x001F;
}

// The runs below take the source row with the run's first pixel at sourceX
// and the target already at the run's first pixel.

void ConvertRunTo32(const std::uint8_t* in, std::int32_t sourceX, std::uint8_t* out,
                    std::int32_t count, const ImageLayout& layout) {
  if (IsStandard32(layout)) {
    // The usual depth-24 screen: same byte layout, only the fourth byte set.
    pixel_runs::CopyOpaque(out, in + std::size_t(sourceX) * 4, std::size_t(count));
    return;
  }
  // Built once per run, since the masks are the same for all its pixels.
  const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask);
  for (std::int32_t x = 0; x < count; ++x, out += 4) {
    const std::uint32_t pixel = FetchPixel(in, sourceX + x, layout);
    out[0] = static_cast<std::uint8_t>(blue.To8(pixel));
    out[1] = static_cast<std::uint8_t>(green.To8(pixel));
    out[2] = static_cast<std::uint8_t>(red.To8(pixel));
    out[3] = 255;
  }
}

// Writes the low byte first on any host, which is the order the 16-bit rows use.
void Store555(std::uint8_t* out, std::uint32_t word) {
  out[0] = static_cast<std::uint8_t>(word);
  out[1] = static_cast<std::uint8_t>(word >> 8);
}

void ConvertRunTo16(const std::uint8_t* in, std::int32_t sourceX, std::uint8_t* out,
                    std::int32_t count, const ImageLayout& layout) {
  if (IsStandard565(layout)) {
    in += std::size_t(sourceX) * 2;
    // Green loses its lowest bit; red moves down one place beside it.
    if constexpr (std::endian::native == std::endian::little) {
      for (std::int32_t x = 0; x < count; ++x, in += 2, out += 2) {
        std::uint16_t v;
        // Copying through memcpy puts no alignment demand on either row; on a little-endian host
        // the loaded word already has the right order.
        std::memcpy(&v, in, 2);
        // Pure red 0xF800 becomes 0x7C00. Pure green 0x07E0 shifts to 0x03F0, and the mask drops
        // its lowest bit to leave 0x03E0.
        v = static_cast<std::uint16_t>(((v >> 1) & 0x7FE0) | (v & 0x1F));
        std::memcpy(out, &v, 2);
      }
    } else {
      for (std::int32_t x = 0; x < count; ++x, in += 2, out += 2) {
        const std::uint32_t v = in[0] | in[1] << 8;
        Store555(out, ((v >> 1) & 0x7FE0) | (v & 0x1F));
      }
    }
    return;
  }
  if (IsStandard555(layout)) {
    in += std::size_t(sourceX) * 2;
    // Already in the target's arrangement; the mask just clears the unused top bit.
    for (std::int32_t x = 0; x < count; ++x, in += 2, out += 2)
      Store555(out, (in[0] | in[1] << 8) & 0x7FFF);
    return;
  }
  const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask);
  for (std::int32_t x = 0; x < count; ++x, out += 2) {
    const std::uint32_t pixel = FetchPixel(in, sourceX + x, layout);
    Store555(out, red.To5(pixel) << 10 | green.To5(pixel) << 5 | blue.To5(pixel));
  }
}

void ConvertRunTo8(const std::uint8_t* in, std::int32_t sourceX, std::uint8_t* out,
                   std::int32_t count, const ImageLayout& layout, std::size_t paletteSize) {
  // Eight-bit indices are copied unchanged; 4-bit ones are unpacked to a byte each.
  if (layout.bitsPerPixel == 8) {
    std::memcpy(out, in + sourceX, std::size_t(count));
  } else {
    for (std::int32_t x = 0; x < count; ++x)
      out[x] = static_cast<std::uint8_t>(FetchPixel(in, sourceX + x, layout));
  }
  // An index past the palette would name no colour in the file; such pixels
  // cannot come from a colormap of that size, but a stray one must not
  // produce a broken picture.
  if (paletteSize < 256) {
    for (std::int32_t x = 0; x < count; ++x)
      if (out[x] >= paletteSize) out[x] = 0;
  }
}

}  // namespace

PixelFormat CaptureFormat(const ImageLayout& layout, const std::vector<PaletteEntry>& colormap) {
  if (layout.IsIndexed()) {
    PixelFormat format{8, {}};
    format.palette.assign(colormap.begin(),
                          colormap.begin() + std::ptrdiff_t(std::min<std::size_t>(colormap.size(), 256)));
    // At least one entry must exist, because stray indices are replaced by 0.
    if (format.palette.empty()) format.palette.push_back({});
    return format;
  }
  // Counts colour bits, not storage: masks of 5, 6 and 5 bits give 16 even in 32-bit pixels, while
  // 8, 8 and 8 give 24 and so a 32-bit target.
  const int colourBits = std::popcount(layout.redMask) + std::popcount(layout.greenMask) +
                         std::popcount(layout.blueMask);
  return PixelFormat{colourBits > 16 ? 32 : 16, {}};
}

ServerRowConverter::ServerRowConverter(const ImageLayout& layout, const PixelFormat& target)
    : layout_(layout), targetBitsPerPixel_(target.bitsPerPixel), paletteSize_(target.palette.size()) {
  const int bpp = layout.bitsPerPixel;
  // Rejecting other depths here keeps FetchPixel out of its default case, which would yield 0 for
  // each pixel.
  if (bpp != 32 && bpp != 24 && bpp != 16 && bpp != 8 && bpp != 4)
    throw Error("Unsupported screen layout: " + std::to_string(bpp) + " bits per pixel");
  if (targetBitsPerPixel_ != 32 && targetBitsPerPixel_ != 16 && targetBitsPerPixel_ != 8)
    throw Error("Unsupported capture depth: " + std::to_string(targetBitsPerPixel_));
}

void ServerRowConverter::ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX,
                                    std::uint8_t* targetRow, std::int32_t x,
                                    std::int32_t count) const {
  // A negative count would turn into a huge size once cast to std::size_t.
  if (count <= 0) return;
  switch (targetBitsPerPixel_) {
    case 32: ConvertRunTo32(sourceRow, sourceX, targetRow + std::size_t(x) * 4, count, layout_); break;
    case 16: ConvertRunTo16(sourceRow, sourceX, targetRow + std::size_t(x) * 2, count, layout_); break;
    // The constructor let only 32, 16 and 8 through, so this is the 8-bit case.
    default: ConvertRunTo8(sourceRow, sourceX, targetRow + x, count, layout_, paletteSize_); break;
  }
}

void ConvertImage(const ImageView& image, Bitmap& target) {
  // Built before the size check, so an unsupported layout throws even for an empty image.
  const ServerRowConverter converter(image.layout, target.Format());
  if (image.width <= 0 || image.height <= 0) return;
  // A larger target is accepted, and only its top-left part is written; a smaller one would be
  // overrun.
  if (!target.HasPicture() || target.Width() < image.width || target.Height() < image.height)
    throw RangeCheckError();
  // Source rows are bytesPerLine apart, which may include padding beyond the pixels.
  for (std::int32_t y = 0; y < image.height; ++y)
    converter.ConvertRun(image.data + image.bytesPerLine * std::size_t(y), 0, target.Row(y), 0,
                         image.width);
}

}  // namespace vistrel::x11
