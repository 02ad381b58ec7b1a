#include "support/picture_colour.h"

#include <cstdint>
#include <cstdlib>

namespace vistrel::testing {

COLORREF ColourAt(const Bitmap& picture, int x, int y) {
  const std::uint32_t p = picture.Pixel(x, y);
  switch (picture.BitsPerPixel()) {
    case 32:
    case 24: return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    case 16: {
      const auto expand = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
      return RGB(expand((p >> 10) & 31), expand((p >> 5) & 31), expand(p & 31));
    }
    default: {
      const PaletteEntry e = picture.Format().palette.at(p);
      return RGB(e.red, e.green, e.blue);
    }
  }
}

bool Near(COLORREF a, COLORREF b) {
  const auto close = [](int u, int v) { return std::abs(u - v) <= 8; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
         close(GetBValue(a), GetBValue(b));
}

}  // namespace vistrel::testing
