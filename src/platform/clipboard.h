#pragma once

#include "graphics/bitmap.h"

namespace vistrel::platform {

// The system clipboard, as the capture uses it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts the picture on the clipboard as a device-independent bitmap with the picture's own depth and pixels; false when another program holds the clipboard.
  virtual bool PutPicture(const Bitmap& picture) = 0;
};

}  // namespace vistrel::platform
