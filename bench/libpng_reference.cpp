#include "libpng_reference.h"

#include <png.h>

#include <csetjmp>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "graphics/png_rows.h"
#include "support/errors.h"

namespace vistrel::bench {
namespace {

// What the callbacks hand back across libpng: they run inside C code, so an
// exception may not pass through it. They record it and ask libpng to jump
// back to WriteRows, and Encode raises it from there.
struct WriteState {
  ByteSink* sink = nullptr;
  std::exception_ptr error;
  std::string libpngMessage;
};

WriteState& StateOf(png_structp png) { return *static_cast<WriteState*>(png_get_error_ptr(png)); }

void OnError(png_structp png, png_const_charp message) {
  StateOf(png).libpngMessage = message ? message : "";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
  WriteState& state = StateOf(png);
  try {
    state.sink->Write(data, size);
  } catch (...) {
    state.error = std::current_exception();
  }
  // Outside the handler: the jump must leave no exception object in flight.
  if (state.error) png_error(png, "write failed");
}

void OnFlush(png_structp) {}

// One write structure and its information structure, freed together.
class WriteStruct {
 public:
  explicit WriteStruct(WriteState& state)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning)) {
    if (!png_) throw OutOfResourcesError();
    info_ = png_create_info_struct(png_);
    if (!info_) {
      png_destroy_write_struct(&png_, nullptr);
      throw OutOfResourcesError();
    }
  }
  ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
  WriteStruct(const WriteStruct&) = delete;
  WriteStruct& operator=(const WriteStruct&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Everything that may end in a jump back here. It owns nothing: libpng's
// error path longjmps over this frame, so it holds no object with a
// destructor, and everything it needs is made by the caller.
bool WriteRows(png_structp png, png_infop info, const Bitmap& bitmap, const PngLayout& layout,
               const std::vector<std::uint8_t>& palette, std::uint8_t* rowBuffer) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_write_fn(png, png_get_error_ptr(png), OnWrite, OnFlush);
  png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), layout.bitDepth,
               layout.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (layout.indexed) {
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()),
                 int(palette.size() / 3));
  } else if (layout.significantBits != 8) {
    png_color_8 bits{};
    bits.red = bits.green = bits.blue = png_byte(layout.significantBits);
    png_set_sBIT(png, info, &bits);
  }
  png_write_info(png, info);

  const int bpp = bitmap.BitsPerPixel();
  // Deeper pictures and widened 16-bit rows are blue, green, red.
  if (bpp >= 16) png_set_bgr(png);
  // On writing, the filler byte is the one libpng drops.
  if (bpp == 32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    if (bpp == 16) {
      PutRowAsBgr(bitmap, y, rowBuffer);
      png_write_row(png, rowBuffer);
    } else {
      png_write_row(png, const_cast<png_bytep>(bitmap.Row(y)));
    }
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void LibpngEncoder::Encode(const Bitmap& bitmap, ByteSink& sink) {
  if (!bitmap.HasPicture()) return;
  const PngLayout layout = PngLayoutOf(bitmap);
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> rowBuffer;
  try {
    if (layout.indexed) palette = PngPalette(bitmap);
    if (bitmap.BitsPerPixel() == 16) rowBuffer.resize(layout.rowBytes);
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  WriteState state;
  state.sink = &sink;
  WriteStruct write(state);
  if (WriteRows(write.Png(), write.Info(), bitmap, layout, palette, rowBuffer.data()))
    return;
  if (state.error) std::rethrow_exception(state.error);
  // libpng's own failures are allocation ones for a picture it accepted.
  throw OutOfResourcesError(state.libpngMessage);
}

}  // namespace vistrel::bench
