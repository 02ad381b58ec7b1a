#include "graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "graphics/pixel_runs.h"
#include "support/errors.h"

namespace vistrel {
namespace {

class HeapPixelStore final : public PixelStore {
 public:
  // Left uninitialised on purpose: the bitmap whitens or copies every pixel
  // itself, and touching 8 MB twice costs a visible pause per capture.
  explicit HeapPixelStore(std::size_t size) : bytes_(new std::uint8_t[size]) {}
  std::uint8_t* Data() override { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

bool IsPacked(int bpp) { return bpp < 8; }

void CheckFormat(const PixelFormat& format) {
  const int bpp = format.bitsPerPixel;
  if (bpp != 32 && bpp != 24 && bpp != 16 && bpp != 8 && bpp != 4 && bpp != 1)
    throw std::invalid_argument("Bitmap: unsupported depth " + std::to_string(bpp));
  if (bpp > 8) {
    if (!format.palette.empty())
      throw std::invalid_argument("Bitmap: a colour table belongs to 8 bits or fewer");
  } else if (format.palette.empty() || format.palette.size() > (std::size_t{1} << bpp)) {
    throw std::invalid_argument("Bitmap: the colour table must hold 1 to 2^depth entries");
  }
}

std::uint32_t ComputeWhite(const PixelFormat& format) {
  switch (format.bitsPerPixel) {
    case 32: return 0xFFFFFFFFu;
    case 24: return 0x00FFFFFFu;
    case 16: return 0x7FFFu;
    default: break;
  }
  // Nearest entry to white; an exact white has distance 0 and so wins, and the
  // strict comparison keeps the lowest index among equals.
  std::uint32_t best = 0;
  std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < format.palette.size(); ++i) {
    const PaletteEntry& e = format.palette[i];
    const std::uint32_t dr = 255u - e.red, dg = 255u - e.green, db = 255u - e.blue;
    const std::uint32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
    }
  }
  return best;
}

// The bytes of one row; both fit in ptrdiff_t or the picture is refused.
struct Layout {
  std::size_t stride = 0;
  std::size_t size = 0;
};

Layout ComputeLayout(std::int32_t width, std::int32_t height, int bpp) {
  const std::uint64_t bitsPerRow = std::uint64_t(std::uint32_t(width)) * std::uint32_t(bpp);
  const std::uint64_t stride = (bitsPerRow + 31) / 32 * 4;
  const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::ptrdiff_t>::max());
  if (stride > limit / std::uint32_t(height)) throw OutOfResourcesError();
  return {std::size_t(stride), std::size_t(stride * std::uint32_t(height))};
}

// --- pixel runs on raw rows -------------------------------------------------

std::uint32_t ReadPixel(const std::uint8_t* row, std::int32_t x, int bpp) {
  switch (bpp) {
    case 32: {
      const std::uint8_t* p = row + std::size_t(x) * 4;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
             std::uint32_t(p[3]) << 24;
    }
    case 24: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    case 16: {
      const std::uint8_t* p = row + std::size_t(x) * 2;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
    }
    case 8:
      return row[x];
    default: {
      // Packed depths: the leftmost pixel sits in the most significant bits.
      const std::size_t bit = std::size_t(x) * unsigned(bpp);
      const unsigned shift = 8 - unsigned(bpp) - unsigned(bit % 8);
      return (row[bit / 8] >> shift) & ((1u << bpp) - 1);
    }
  }
}

void WritePixel(std::uint8_t* row, std::int32_t x, int bpp, std::uint32_t value) {
  switch (bpp) {
    case 32: {
      std::uint8_t* p = row + std::size_t(x) * 4;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      p[2] = std::uint8_t(value >> 16);
      p[3] = std::uint8_t(value >> 24);
      return;
    }
    case 24: {
      std::uint8_t* p = row + std::size_t(x) * 3;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      p[2] = std::uint8_t(value >> 16);
      return;
    }
    case 16: {
      std::uint8_t* p = row + std::size_t(x) * 2;
      p[0] = std::uint8_t(value);
      p[1] = std::uint8_t(value >> 8);
      return;
    }
    case 8:
      row[x] = std::uint8_t(value);
      return;
    default: {
      const std::size_t bit = std::size_t(x) * unsigned(bpp);
      const unsigned shift = 8 - unsigned(bpp) - unsigned(bit % 8);
      const unsigned mask = ((1u << bpp) - 1) << shift;
      std::uint8_t& b = row[bit / 8];
      b = std::uint8_t((b & ~mask) | ((value << shift) & mask));
      return;
    }
  }
}

// A byte filled with the white index repeated, for the packed depths and 8.
std::uint8_t RepeatedByte(std::uint32_t index, int bpp) {
  std::uint32_t byte = 0;
  for (int shift = 0; shift < 8; shift += bpp) byte |= index << shift;
  return std::uint8_t(byte);
}

void FillWhiteRun(std::uint8_t* row, std::int32_t x, std::int32_t count, int bpp,
                  std::uint32_t white) {
  if (count <= 0) return;
  switch (bpp) {
    case 32:
    case 24:
      // White is all ones in both.
      std::memset(row + std::size_t(x) * unsigned(bpp / 8), 0xFF,
                  std::size_t(count) * unsigned(bpp / 8));
      return;
    case 16: {
      // 0x7FFF little-endian, stored a block at a time so the stores go wide.
      static constexpr std::uint8_t kBlock[32] = {
          0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F,
          0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F};
      std::uint8_t* p = row + std::size_t(x) * 2;
      const std::size_t bytes = std::size_t(count) * 2;
      std::size_t i = 0;
      for (; i + sizeof kBlock <= bytes; i += sizeof kBlock) std::memcpy(p + i, kBlock, sizeof kBlock);
      std::memcpy(p + i, kBlock, bytes - i);
      return;
    }
    case 8:
      std::memset(row + x, int(white), std::size_t(count));
      return;
    default: {
      const std::int32_t perByte = 8 / bpp;
      std::int32_t end = x + count;
      while (x < end && x % perByte != 0) WritePixel(row, x++, bpp, white);
      const std::int32_t wholeBytes = (end - x) / perByte;
      std::memset(row + x / perByte, RepeatedByte(white, bpp), std::size_t(wholeBytes));
      x += wholeBytes * perByte;
      while (x < end) WritePixel(row, x++, bpp, white);
      return;
    }
  }
}

// Whether two byte ranges share memory. std::less orders pointers into
// different pictures too, which the built-in < does not promise.
bool Overlap(const std::uint8_t* a, std::size_t aBytes, const std::uint8_t* b,
             std::size_t bBytes) {
  const std::less<const std::uint8_t*> before;
  return before(a, b + bBytes) && before(b, a + aBytes);
}

// Pixel by pixel, in the direction that survives an overlap within one row.
void CopyPixelsOneByOne(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src,
                        std::int32_t sx, std::int32_t count, int bpp) {
  const bool backwards = dst == src && dx > sx;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t k = backwards ? count - 1 - i : i;
    WritePixel(dst, dx + k, bpp, ReadPixel(src, sx + k, bpp));
  }
}

// Copies [sx, sx + count) of src to dx of dst. With forceOpaque the fourth
// byte of 32-bit pixels becomes 255: GDI leaves it undefined, and decoders that
// read it as alpha would otherwise show holes.
void CopyRun(std::uint8_t* dst, std::int32_t dx, const std::uint8_t* src, std::int32_t sx,
             std::int32_t count, int bpp, bool forceOpaque) {
  if (count <= 0) return;
  if (!IsPacked(bpp)) {
    const std::size_t bytesPerPixel = unsigned(bpp / 8);
    std::uint8_t* d = dst + std::size_t(dx) * bytesPerPixel;
    const std::uint8_t* s = src + std::size_t(sx) * bytesPerPixel;
    const std::size_t bytes = std::size_t(count) * bytesPerPixel;
    if (bpp != 32 || !forceOpaque) {
      std::memmove(d, s, bytes);
      return;
    }
    if (Overlap(d, bytes, s, bytes)) {
      std::memmove(d, s, bytes);
      pixel_runs::MakeOpaque(d, std::size_t(count));
    } else {
      pixel_runs::CopyOpaque(d, s, std::size_t(count));
    }
    return;
  }
  const std::int32_t perByte = 8 / bpp;
  const bool sameBitOffset = sx % perByte == dx % perByte;
  // From the row's start to the span's last byte: wider than the span, which
  // at worst sends a copy between neighbouring rows the slow way.
  const std::size_t srcBytes = ((std::size_t(sx) + std::size_t(count)) * unsigned(bpp) + 7) / 8;
  const std::size_t dstBytes = ((std::size_t(dx) + std::size_t(count)) * unsigned(bpp) + 7) / 8;
  if (!sameBitOffset || Overlap(dst, dstBytes, src, srcBytes)) {
    CopyPixelsOneByOne(dst, dx, src, sx, count, bpp);
    return;
  }
  std::int32_t done = 0;
  while (done < count && (sx + done) % perByte != 0) {
    WritePixel(dst, dx + done, bpp, ReadPixel(src, sx + done, bpp));
    ++done;
  }
  const std::int32_t wholeBytes = (count - done) / perByte;
  std::memcpy(dst + (dx + done) / perByte, src + (sx + done) / perByte, std::size_t(wholeBytes));
  done += wholeBytes * perByte;
  for (; done < count; ++done) WritePixel(dst, dx + done, bpp, ReadPixel(src, sx + done, bpp));
}

}  // namespace

std::unique_ptr<PixelStore> MakeHeapPixelStore(const PixelFormat&, std::int32_t,
                                               std::int32_t height, std::size_t stride) {
  return std::make_unique<HeapPixelStore>(stride * std::size_t(height));
}

Bitmap::Bitmap() : Bitmap(PixelFormat{}) {}

Bitmap::Bitmap(PixelFormat format, PixelStoreFactory storeFactory)
    : format_(std::move(format)), storeFactory_(std::move(storeFactory)) {
  CheckFormat(format_);
  white_ = ComputeWhite(format_);
  if (!storeFactory_) storeFactory_ = MakeHeapPixelStore;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : format_(std::exchange(other.format_, PixelFormat{})),
      storeFactory_(std::exchange(other.storeFactory_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      store_(std::move(other.store_)),
      white_(std::exchange(other.white_, ComputeWhite(PixelFormat{}))) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    format_ = std::exchange(other.format_, PixelFormat{});
    storeFactory_.swap(other.storeFactory_);
    other.storeFactory_ = nullptr;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    store_ = std::move(other.store_);
    white_ = std::exchange(other.white_, ComputeWhite(PixelFormat{}));
  }
  return *this;
}

Bitmap::~Bitmap() = default;

void Bitmap::SetWidth(std::int32_t width) { Resize(width, height_); }
void Bitmap::SetHeight(std::int32_t height) { Resize(width_, height); }
void Bitmap::SetSize(std::int32_t width, std::int32_t height) { Resize(width, height); }

void Bitmap::Resize(std::int32_t width, std::int32_t height) {
  if (width == width_ && height == height_) return;
  if (width <= 0 || height <= 0) {
    store_.reset();
    width_ = width;
    height_ = height;
    stride_ = 0;
    return;
  }
  const int bpp = format_.bitsPerPixel;
  const Layout layout = ComputeLayout(width, height, bpp);
  std::unique_ptr<PixelStore> store;
  try {
    // A moved-from bitmap may have lost its factory; it still works, on the heap.
    store = storeFactory_ ? storeFactory_(format_, width, height, layout.stride)
                          : MakeHeapPixelStore(format_, width, height, layout.stride);
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  if (!store || !store->Data()) throw OutOfResourcesError();

  std::uint8_t* data = store->Data();
  const std::int32_t keepWidth = store_ ? std::min(width, width_) : 0;
  const std::int32_t keepHeight = store_ ? std::min(height, height_) : 0;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = data + std::size_t(y) * layout.stride;
    if (y < keepHeight) {
      CopyRun(row, 0, Row(y), 0, keepWidth, bpp, false);
      FillWhiteRun(row, keepWidth, width - keepWidth, bpp, white_);
    } else {
      FillWhiteRun(row, 0, width, bpp, white_);
    }
  }
  store_ = std::move(store);
  width_ = width;
  height_ = height;
  stride_ = layout.stride;
}

std::uint8_t* Bitmap::Row(std::int32_t y) {
  if (!store_ || y < 0 || y >= height_) throw RangeCheckError();
  return store_->Data() + std::size_t(y) * stride_;
}

const std::uint8_t* Bitmap::Row(std::int32_t y) const {
  if (!store_ || y < 0 || y >= height_) throw RangeCheckError();
  return store_->Data() + std::size_t(y) * stride_;
}

std::uint32_t Bitmap::WhitePixel() const { return white_; }

void Bitmap::FillWhite() {
  if (!store_) return;
  for (std::int32_t y = 0; y < height_; ++y)
    FillWhiteRun(Row(y), 0, width_, format_.bitsPerPixel, white_);
}

void Bitmap::CheckSpan(std::int32_t x, std::int32_t y, std::int32_t count) const {
  if (!store_ || count < 0 || x < 0 || y < 0 || y >= height_ || x > width_ - count)
    throw RangeCheckError();
}

void Bitmap::CopySpan(const Bitmap& source, std::int32_t sourceX, std::int32_t sourceY,
                      std::int32_t x, std::int32_t y, std::int32_t count) {
  if (source.format_.bitsPerPixel != format_.bitsPerPixel)
    throw std::invalid_argument("Bitmap::CopySpan: the source has another depth");
  if (count == 0) return;
  CheckSpan(x, y, count);
  source.CheckSpan(sourceX, sourceY, count);
  CopyRun(Row(y), x, source.Row(sourceY), sourceX, count, format_.bitsPerPixel, true);
}

void Bitmap::FillSpanWhite(std::int32_t x, std::int32_t y, std::int32_t count) {
  if (count == 0) return;
  CheckSpan(x, y, count);
  FillWhiteRun(Row(y), x, count, format_.bitsPerPixel, white_);
}

std::uint32_t Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
  CheckSpan(x, y, 1);
  return ReadPixel(Row(y), x, format_.bitsPerPixel);
}

void Bitmap::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
  CheckSpan(x, y, 1);
  WritePixel(Row(y), x, format_.bitsPerPixel, value);
}

}  // namespace vistrel
