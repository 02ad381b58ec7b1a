#pragma once

#include "platform/clipboard.h"
#include "ui/qt/bitmap_image.h"

namespace vistrel::ui {

// The clipboard through Qt: the picture is offered as an image with the
// file's pixels, and Qt answers other programs' requests for it (PNG, BMP)
// while the program runs, as the X clipboard works.
class QtClipboard final : public platform::Clipboard {
 public:
  bool PutPicture(const Bitmap& picture) override;

 private:
  CaptureImages images_;
};

}  // namespace vistrel::ui
