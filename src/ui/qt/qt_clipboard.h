#pragma once

#include "platform/clipboard.h"

namespace vistrel::ui {

// The clipboard through Qt: the picture is offered as PNG and BMP with the
// file's pixels, and Qt answers other programs' requests for it
// while the program runs, as the X clipboard works. The image is made only
// when a program asks for it, from the picture that was offered. Not for
// Wayland: there the compositor ignores the offer of a program whose window
// is not in front, as at a hotkey press, and Qt 6.4 keeps each ignored
// offer, picture and all; the compositors' own clipboards serve there.
class QtClipboard final : public platform::Clipboard {
 public:
  bool PutPicture(std::shared_ptr<const Bitmap> picture) override;
};

}  // namespace vistrel::ui
