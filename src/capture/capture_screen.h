#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "capture/capture_view.h"
#include "capture/save_capture.h"
#include "graphics/bitmap.h"
#include "graphics/image_encoder.h"
#include "graphics/region.h"
#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/screen_platform.h"

namespace vistrel {

// The part of desktop that region covers, cropped to the bounding box of the
// region inside the desktop picture; pixels of the box outside the region are
// white. Pixel (x, y) of desktop shows screen point (x + origin.left,
// y + origin.top); region is in screen coordinates. result takes desktop's
// format; it is 0 x 0 when nothing is covered. One pass: each pixel of the
// result is written once, converted straight from the grabbed rows. Returns
// the box in screen coordinates.
Rect CropToRegion(const GrabbedImage& desktop, const Rect& origin, const Region& region,
                  Bitmap& result);
void CropToRegion(const Bitmap& desktop, const Rect& origin, const Region& region, Bitmap& result);

// One capture per hotkey press: the desktop with the cursor, kept only where
// the foreground window and the popup-menu windows lie, cropped to their
// bounding box, shown, saved and then offered on the clipboard. The file is
// what the user waits for and what the capture must not lose, so nothing
// else comes before it; a clipboard that another program holds is passed
// over in silence. The working pictures are kept between captures, so a
// resident program does not fault in fresh pages every time.
class ScreenCapturer {
 public:
  ScreenCapturer(platform::ScreenPlatform& screen, platform::ProcessInfo& process,
                 platform::FileSystem& files, CaptureDestination destination, platform::Clipboard& clipboard,
                 platform::WindowHandle applicationWindow,
                 ImageEncoder& encoder = DefaultCaptureEncoder());

  void CaptureScreen(CaptureView& view);

 private:
  platform::ScreenPlatform& screen_;
  platform::ProcessInfo& process_;
  platform::FileSystem& files_;
  CaptureDestination destination_;
  platform::Clipboard& clipboard_;
  platform::WindowHandle applicationWindow_;
  ImageEncoder& encoder_;
  // The result picture to crop into next: one that nobody else holds any
  // more (the window and the clipboard keep the picture they show and offer),
  // so a picture handed out never changes under its holder.
  Bitmap& FreeResult();

  std::vector<std::shared_ptr<Bitmap>> results_;
  std::optional<Bitmap> cursorPatch_;  // where the platform draws the cursor, kept
};

}  // namespace vistrel
