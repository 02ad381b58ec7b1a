#include "graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "graphics/pixel_access.h"
#include "graphics/pixel_runs.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using pixel_runs::CopyRun;
using pixel_runs::FillWhiteRun;

class HeapPixelStore final : public PixelStore {
 public:
  // Left uninitialised on purpose: the bitmap whitens or copies every pixel
  // itself, and touching 8 MB twice costs a visible pause per capture.
  explicit HeapPixelStore(std::size_t size) : bytes_(new std::uint8_t[size]) {}
  std::uint8_t* Data() override { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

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

// For 8 bits or fewer the entry nearest to white.
std::uint32_t ComputeWhite(const PixelFormat& format) {
  return PixelOfColour(format, {255, 255, 255});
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
      white_(std::exchange(other.white_, ComputeWhite(PixelFormat{}))),
      opaque_(std::exchange(other.opaque_, true)) {}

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
    opaque_ = std::exchange(other.opaque_, true);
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
      CopyRun(row, 0, std::as_const(*this).Row(y), 0, keepWidth, bpp, false);
      FillWhiteRun(row, keepWidth, width - keepWidth, bpp, white_);
    } else {
      FillWhiteRun(row, 0, width, bpp, white_);
    }
    pixel_runs::ClearRowPadding(row, width, bpp, layout.stride);
  }
  // Everything but the kept part was whitened, which is opaque.
  if (keepWidth == 0 || keepHeight == 0) opaque_ = true;
  store_ = std::move(store);
  width_ = width;
  height_ = height;
  stride_ = layout.stride;
}

std::uint8_t* Bitmap::Row(std::int32_t y) {
  opaque_ = false;  // the caller may write anything there
  return WritableRow(y);
}

std::uint8_t* Bitmap::WritableRow(std::int32_t y) {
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
  opaque_ = true;
  for (std::int32_t y = 0; y < height_; ++y)
    FillWhiteRun(WritableRow(y), 0, width_, format_.bitsPerPixel, white_);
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
  CopyRun(WritableRow(y), x, source.Row(sourceY), sourceX, count, format_.bitsPerPixel, true);
}

void Bitmap::FillSpanWhite(std::int32_t x, std::int32_t y, std::int32_t count) {
  if (count == 0) return;
  CheckSpan(x, y, count);
  FillWhiteRun(WritableRow(y), x, count, format_.bitsPerPixel, white_);
}

std::uint32_t Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
  CheckSpan(x, y, 1);
  return ReadPixel(Row(y), x, format_.bitsPerPixel);
}

void Bitmap::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
  CheckSpan(x, y, 1);
  if (format_.bitsPerPixel == 32 && value >> 24 != 0xFF) opaque_ = false;
  WritePixel(WritableRow(y), x, format_.bitsPerPixel, value);
}

}  // namespace vistrel
