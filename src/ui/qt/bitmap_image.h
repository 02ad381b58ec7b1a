#pragma once

#include <QImage>

#include "graphics/bitmap.h"

namespace vistrel::ui {

// Each capture becomes a QImage with the same pixels: 32 bits as RGB32
// (the fourth byte read as opaque), 24 as BGR888, 16 as RGB555, 8 bits and
// fewer as Indexed8 with the picture's palette, filled up with black to every
// index the depth can hold. A bitmap without a picture gives a null image.
// The image owns its pixels: the capture reuses the bitmap's memory.
//
// One capture after another is written over memory of
// earlier captures instead of fresh memory each time: first touches of
// a screen-sized buffer cost more than the conversion itself. Of its two
// buffers the one written is the one nobody else holds any more (the window or the
// clipboard keeps a shared copy of the last result until it takes the next),
// so an image handed out is never changed under its holder.
class CaptureImages {
 public:
  // The picture as said above, valid until the next call after this.
  const QImage& Convert(const Bitmap& bitmap);

 private:
  QImage buffers_[2];
  int next_ = 0;
};

}  // namespace vistrel::ui
