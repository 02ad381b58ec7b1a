#pragma once

#include <optional>

#include "capture/capture_view.h"
#include "graphics/bitmap.h"
#include "graphics/region.h"
#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/screen_platform.h"

namespace vistrel {

// The part of desktop that region covers, cropped to the bounding box of the
// region inside the desktop picture; pixels of the box outside the region are
// white. Pixel (x, y) of desktop shows screen point (x + origin.left,
// y + origin.top); region is in screen coordinates. result takes desktop's
// format; it is 0 x 0 when nothing is covered.
void CropToRegion(const Bitmap& desktop, const Rect& origin, const Region& region, Bitmap& result);

// One capture per hotkey press: the desktop with the cursor, kept only where
// the foreground window and the popup-menu windows lie, cropped to their
// bounding box, shown, put on the clipboard and saved. A clipboard that
// another program holds is passed over in silence; the file is what the
// capture must not lose. The working pictures are kept between captures, so
// a resident program does not fault in fresh pages every time.
class ScreenCapturer {
 public:
  ScreenCapturer(platform::ScreenPlatform& screen, platform::ProcessInfo& process,
                 platform::FileSystem& files, platform::Clipboard& clipboard,
                 platform::WindowHandle applicationWindow);

  void CaptureScreen(CaptureView& view);

 private:
  platform::ScreenPlatform& screen_;
  platform::ProcessInfo& process_;
  platform::FileSystem& files_;
  platform::Clipboard& clipboard_;
  platform::WindowHandle applicationWindow_;
  std::optional<Bitmap> desktop_;  // made by the platform, so it can draw into it
  Bitmap result_;
};

}  // namespace vistrel
