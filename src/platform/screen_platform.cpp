#include "platform/screen_platform.h"

namespace vistrel::platform {

GrabbedImage ScreenPlatform::GrabScreen(const Rect& desktop) {
  Bitmap fresh = NewScreenBitmap();
  if (!copied_ || !(copied_->Format() == fresh.Format())) copied_ = std::move(fresh);
  copied_->SetSize(desktop.Width(), desktop.Height());
  GrabbedImage image = GrabbedImageOf(*copied_);
  // The picture is kept from the last capture; a refused copy (a locked or
  // secure desktop) must not pass the earlier screen off as this one.
  if (copied_->HasPicture() && !CopyDesktop(desktop, *copied_)) image.rows = nullptr;
  return image;
}

}  // namespace vistrel::platform
