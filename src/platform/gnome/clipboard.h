#pragma once

#include "graphics/image_encoder.h"
#include "platform/clipboard.h"
#include "platform/gnome/companion.h"

namespace vistrel::gnome {

// The clipboard on GNOME Wayland: a program may set it only with an input
// event its own focused window got, and the window in front at a press is
// another program's. So the shell offers the picture, as a PNG the program
// encodes (with encoder) and hands over through a pipe. Unlike the other
// systems' clipboards the copy is made at once: the shell keeps bytes, not
// a promise. Raises CompanionError when the call fails (the press is too
// old, the shell is gone).
class GnomeClipboard final : public platform::Clipboard {
 public:
  GnomeClipboard(Companion& companion, ImageEncoder& encoder) : companion_(companion), encoder_(encoder) {}

  bool PutPicture(std::shared_ptr<const Bitmap> picture) override;

 private:
  Companion& companion_;
  ImageEncoder& encoder_;
};

}  // namespace vistrel::gnome
