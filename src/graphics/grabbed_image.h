#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/pixel_format.h"

namespace vistrel {

// Turns runs of a grabbed row, in the layout the system gave it, into pixels
// of the capture's format: the only pass a screen's pixels take on their way
// to the result.
class RowConverter {
 public:
  virtual ~RowConverter() = default;
  // Converts count pixels of sourceRow, from pixel sourceX on, into
  // targetRow from pixel x on; nothing else of targetRow is touched. 32-bit
  // results get 255 in their fourth byte.
  virtual void ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX,
                          std::uint8_t* targetRow, std::int32_t x, std::int32_t count) const = 0;
};

// The screen as the system handed it over, before any conversion: rows
// top-down, bytesPerLine apart, read through converter into pixels of
// format. rows is null when the system refused the copy: the picture is then
// white. Borrowed memory: valid until the next grab.
struct GrabbedImage {
  const std::uint8_t* rows = nullptr;
  std::size_t bytesPerLine = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelFormat format;
  const RowConverter* converter = nullptr;

  bool HasPixels() const { return rows != nullptr && width > 0 && height > 0; }
  const std::uint8_t* Row(std::int32_t y) const { return rows + bytesPerLine * std::size_t(y); }
};

// A picture already in the capture's format (the Windows desktop, a test's
// screen): its own rows, copied as they are but for the 32-bit fourth byte.
// White when bitmap has no picture.
GrabbedImage GrabbedImageOf(const Bitmap& bitmap);

}  // namespace vistrel
