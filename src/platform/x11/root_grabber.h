#pragma once

#include "platform/x11/xlib.h"

#include <memory>
#include <optional>
#include <vector>

#include "graphics/pixel_format.h"
#include "platform/x11/image_conversion.h"
#include "platform/x11/shm_image.h"
#include "support/rect.h"

namespace vistrel::x11 {

enum class ScreenReading {
  kSharedMemoryWhenLocal,  // MIT-SHM when the server has it and is on this machine
  kPlainRequestsOnly,      // XGetImage always (what a remote display gets)
};

// Reads areas of the root window: through shared memory when the server is on
// this machine and has MIT-SHM (the segment kept from one grab to the next
// while the area fits in it and it is not twice as large), else with
// XGetImage, with a warning once.
class RootGrabber {
 public:
  RootGrabber(::Display* display, ScreenReading reading);
  ~RootGrabber();
  RootGrabber(const RootGrabber&) = delete;
  RootGrabber& operator=(const RootGrabber&) = delete;

  // The screen's visual as the conversion sees it (masks zero when indexed).
  ImageLayout VisualLayout() const;
  // The default colormap's colours, for indexed visuals; empty otherwise.
  std::vector<PaletteEntry> Colormap() const;

  // The pixels of area of the root, valid until the next Grab; nullopt when
  // the area is empty or the server refused (an area reaching past the root).
  std::optional<ImageView> Grab(const Rect& area);

  // Whether grabs still try shared memory, and whether the last Grab went
  // through it.
  bool UsesSharedMemory() const { return useShm_; }
  bool LastGrabShared() const { return lastGrabShared_; }
  // Segments refused in a row before the plain way is kept for the run.
  static constexpr int kRefusedSegmentsBeforeGivingUp = 3;

 private:
  struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
  };

  std::optional<ImageView> ViewOf(const XImage* image, int width, int height) const;

  ::Display* display_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  bool useShm_ = false;
  int refusedSegments_ = 0;
  bool lastGrabShared_ = false;
  std::unique_ptr<ShmImage> shm_;
  std::unique_ptr<XImage, ImageDestroyer> plain_;
};

// Whether the display connection goes to a server on this machine over a
// local socket (":0", "unix:0"), the only case shared memory can work.
bool IsLocalDisplayName(const char* name);

}  // namespace vistrel::x11
