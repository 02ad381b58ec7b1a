#pragma once

#include "platform/companion/compositor_screen.h"
#include "platform/gnome/companion.h"
#include "platform/gnome/png_picture.h"

namespace vistrel::gnome {

// The screen as GNOME Shell sees it, through the companion: one call lists
// the windows (reading_json.h tells how they become the capture's), another
// renders the kept area as a PNG through a pipe. The shell answers both from
// its own frames, so nothing is held. The pointer is in the picture already:
// the cursor's handle is 0 and nothing more is drawn. Both calls carry the
// newest press's token: the extension answers only for a press it just
// reported.
class GnomeScreenPlatform final : public companion::CompositorScreen {
 public:
  explicit GnomeScreenPlatform(Companion& companion) : companion_(companion) {}

  platform::ScreenReading ReadScreen(platform::WindowHandle applicationWindow) override;
  // No rows (white) when the shell refuses the area or its PNG cannot be
  // read; a call that fails raises CompanionError.
  GrabbedImage GrabArea(const Rect& area) override;

 private:
  Companion& companion_;
  PngPicture picture_;
};

}  // namespace vistrel::gnome
