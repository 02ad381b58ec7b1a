#pragma once

#include "graphics/bitmap.h"

namespace vistrel {

// Where a capture shows its picture: the picture control sizes itself to the
// picture, copies it and repaints.
class CaptureView {
 public:
  virtual ~CaptureView() = default;
  virtual void ShowPicture(const Bitmap& picture) = 0;
};

}  // namespace vistrel
