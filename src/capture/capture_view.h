#pragma once

#include "graphics/bitmap.h"

namespace vistrel {

// Where a capture shows its result: the main window's picture area.
class CaptureView {
 public:
  virtual ~CaptureView() = default;
  virtual void ShowPicture(const Bitmap& picture) = 0;
};

}  // namespace vistrel
