#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/pixel_format.h"

namespace vistrel {

// The memory behind a picture. On Windows the desktop picture lives in a DIB
// section so GDI can draw straight into it; elsewhere it is plain heap memory.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  virtual std::uint8_t* Data() = 0;
};

// Makes the store for a picture of the given layout; rows are top-down,
// stride bytes apart, stride * height bytes in all.
using PixelStoreFactory = std::function<std::unique_ptr<PixelStore>(
    const PixelFormat& format, std::int32_t width, std::int32_t height, std::size_t stride)>;

std::unique_ptr<PixelStore> MakeHeapPixelStore(const PixelFormat& format, std::int32_t width,
                                               std::int32_t height, std::size_t stride);

// A picture at the screen's depth. New: 0 x 0, no picture. Once both sides are
// nonzero it holds a picture of that size, every pixel white. Resizing a
// picture keeps its top-left part; the same size changes nothing; a side of 0
// (or below) leaves no picture, though the sides read back as set.
// Depths 32, 24, 16, 8, 4 and 1; 8 bits or fewer need 1 to 2^depth palette
// entries and more need none (std::invalid_argument otherwise). Memory that
// cannot be had raises OutOfResourcesError and leaves the bitmap as it was.
// Pixel access outside the picture raises RangeCheckError. A moved-from
// bitmap is like a new one: 0 x 0, 32 bits, pictures on the heap.
class Bitmap {
 public:
  Bitmap();
  explicit Bitmap(PixelFormat format, PixelStoreFactory storeFactory = MakeHeapPixelStore);
  Bitmap(Bitmap&&) noexcept;
  Bitmap& operator=(Bitmap&&) noexcept;
  ~Bitmap();

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  void SetWidth(std::int32_t width);
  void SetHeight(std::int32_t height);
  // Both sides at once: one reallocation, same result as width then height.
  void SetSize(std::int32_t width, std::int32_t height);

  bool HasPicture() const { return store_ != nullptr; }
  const PixelFormat& Format() const { return format_; }
  int BitsPerPixel() const { return format_.bitsPerPixel; }
  // Bytes per row, filled up to a multiple of 4: ((width * bpp + 31) / 32) * 4.
  // What pads a row (bits and bytes past its last pixel) is zero, so a row
  // can go to a file as it is; only Row()'s writers can change that.
  std::size_t Stride() const { return stride_; }

  // Rows top-down; only while HasPicture(). Writing through a row may leave
  // any 32-bit fourth byte: the non-const one forgets KnownOpaque.
  std::uint8_t* Row(std::int32_t y);
  const std::uint8_t* Row(std::int32_t y) const;
  // The memory itself, for a system to draw into: forgets KnownOpaque too.
  PixelStore* Store() {
    opaque_ = false;
    return store_.get();
  }

  // Whether every 32-bit pixel's fourth byte is known to be 255, as the
  // whitening, the span copy and SetPixel of such a value leave it: then the
  // rows go to a file or the window as they are, without a look at each
  // pixel. Always true at other depths, where there is no such byte.
  bool KnownOpaque() const { return opaque_ || format_.bitsPerPixel != 32; }
  // Said by a writer through Row() that sets every fourth byte to 255 (the
  // capture's converters).
  void MarkOpaque() { opaque_ = true; }

  // The pixel value that shows white in this format (for 8 bits or fewer the
  // index of the palette entry nearest to white).
  std::uint32_t WhitePixel() const;
  void FillWhite();

  // Copies count pixels of row sourceY, from sourceX on, of source (same
  // format; it may be this bitmap, overlapping spans included) to (x, y).
  // Used by the capture; the 32-bit fourth byte is set to 255 on the way.
  void CopySpan(const Bitmap& source, std::int32_t sourceX, std::int32_t sourceY,
                std::int32_t x, std::int32_t y, std::int32_t count);
  // Sets pixels [x, x + count) of row y to white.
  void FillSpanWhite(std::int32_t x, std::int32_t y, std::int32_t count);

  // A pixel's stored value: the bytes of 32 and 24 bits read little-endian
  // (blue lowest), the 16-bit word, or the palette index; SetPixel keeps only
  // the bits the depth holds.
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value);

 private:
  void Resize(std::int32_t width, std::int32_t height);
  void CheckSpan(std::int32_t x, std::int32_t y, std::int32_t count) const;
  std::uint8_t* WritableRow(std::int32_t y);  // for the operations that keep opaque_

  PixelFormat format_;
  PixelStoreFactory storeFactory_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;
  std::unique_ptr<PixelStore> store_;
  std::uint32_t white_ = 0xFFFFFFFFu;
  bool opaque_ = true;  // no pixel yet, or every one written opaque
};

}  // namespace vistrel
