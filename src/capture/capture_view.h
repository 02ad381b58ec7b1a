#pragma once

#include <memory>

#include "graphics/bitmap.h"

namespace vistrel {

// Where a capture shows its picture: the picture control sizes itself to the
// picture, keeps it and is painted again when the message loop gets to it,
// after the capture is saved. The picture never changes while it is held:
// the capture crops the next one into other memory.
class CaptureView {
 public:
  virtual ~CaptureView() = default;
  virtual void ShowPicture(std::shared_ptr<const Bitmap> picture) = 0;
};

}  // namespace vistrel
