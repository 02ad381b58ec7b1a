#pragma once

#include <QImage>

#include "graphics/bitmap.h"

namespace vistrel::ui {

// A copy of the picture as a QImage with the same pixels: 32 bits as RGB32
// (the fourth byte read as opaque), 24 as BGR888, 16 as RGB555, 8 bits and
// fewer as Indexed8 with the picture's palette, filled up with black to every
// index the depth can hold. A bitmap without a picture gives a null image.
// The copy owns its pixels: the capture reuses the bitmap's memory.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace vistrel::ui
