#pragma once

#include <QImage>
#include <memory>

#include "graphics/bitmap.h"

namespace vistrel::ui {

// A capture as a QImage with the same pixels: 32 bits as RGB32, 24 as
// BGR888, 16 as RGB555, 8 bits and fewer as Indexed8 with the picture's
// palette, filled up with black to every index the depth can hold. A picture
// without pixels gives a null image.
//
// Where Qt's layout is the picture's own (32 bits whose fourth bytes are all
// 255, as the capture leaves them; 24 bits; 16 bits on a little-endian
// machine) the image reads the picture's rows where they lie and keeps the
// picture alive until the image and its copies are gone: the capture never
// writes into a picture somebody holds. Otherwise it is converted once, and
// the last conversion is remembered with its picture, so the window and the
// clipboard that show and offer the same capture share it.
QImage ImageOfCapture(const std::shared_ptr<const Bitmap>& picture);

}  // namespace vistrel::ui
