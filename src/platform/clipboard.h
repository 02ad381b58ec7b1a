#pragma once

#include <memory>

#include "graphics/bitmap.h"

namespace vistrel::platform {

// The system clipboard, as the capture uses it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Offers the picture on the clipboard as a device-independent bitmap with
  // the picture's own depth and pixels; false when another program holds the
  // clipboard. The copy for another program is made only when one asks for
  // it, so the clipboard keeps the picture itself (unchanged: the capture
  // never writes into a picture somebody else holds) for as long as it is
  // offered.
  virtual bool PutPicture(std::shared_ptr<const Bitmap> picture) = 0;
};

}  // namespace vistrel::platform
