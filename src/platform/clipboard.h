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
  // clipboard, and false for no picture or one without pixels, which is not
  // offered (the capture offers only pictures with pixels): whatever was
  // offered before stays. The copy for another program is made only when
  // one asks for it, so the clipboard keeps the picture itself (unchanged:
  // the capture never writes into a picture somebody else holds) for as
  // long as it is offered, and lets it go when another takes its place.
  // The same on every system: tests/contract/clipboard_contract.h holds
  // them to it.
  virtual bool PutPicture(std::shared_ptr<const Bitmap> picture) = 0;
};

}  // namespace vistrel::platform
