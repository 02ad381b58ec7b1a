#include "platform/x11/root_grabber.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/x11/error_trap.h"

namespace vistrel::x11 {

bool IsLocalDisplayName(const char* name) {
  if (!name) return false;
  const std::string_view text(name);
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = text.substr(0, colon);
  // "localhost:10" is TCP (an ssh-forwarded display, as a rule): shared
  // memory there would name a segment on whichever machine the server is.
  return host.empty() || host == "unix";
}

RootGrabber::RootGrabber(::Display* display, ScreenReading reading)
    : display_(display),
      root_(DefaultRootWindow(display)),
      visual_(DefaultVisual(display, DefaultScreen(display))),
      depth_(DefaultDepth(display, DefaultScreen(display))) {
  if (reading == ScreenReading::kPlainRequestsOnly) {
    useShm_ = false;
  } else if (!XShmQueryExtension(display_)) {
    std::fprintf(stderr, "vistrel: the X server has no MIT-SHM extension; "
                         "the screen is read with XGetImage, more slowly\n");
  } else if (!IsLocalDisplayName(DisplayString(display_))) {
    std::fprintf(stderr, "vistrel: the X display is remote; "
                         "the screen is read with XGetImage, more slowly\n");
  } else {
    useShm_ = true;
  }
}

RootGrabber::~RootGrabber() = default;

ImageLayout RootGrabber::VisualLayout() const {
  ImageLayout layout;
  // The byte order and pixel size come from the grabbed image itself; the
  // masks of the visual say whether it is a colour or an indexed one.
  const int visualClass = visual_->c_class;
  if (visualClass == TrueColor || visualClass == DirectColor) {
    layout.redMask = static_cast<std::uint32_t>(visual_->red_mask);
    layout.greenMask = static_cast<std::uint32_t>(visual_->green_mask);
    layout.blueMask = static_cast<std::uint32_t>(visual_->blue_mask);
  }
  return layout;
}

std::vector<PaletteEntry> RootGrabber::Colormap() const {
  if (!VisualLayout().IsIndexed()) return {};
  const int entries = std::min(visual_->map_entries, 256);
  std::vector<XColor> colours(static_cast<std::size_t>(std::max(entries, 0)));
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i].pixel = i;
  if (!colours.empty()) {
    ErrorTrap trap(display_);
    // Answered, so its error (if any) has been seen: no further exchange.
    XQueryColors(display_, DefaultColormap(display_, DefaultScreen(display_)), colours.data(),
                 static_cast<int>(colours.size()));
    if (trap.FirstErrorCode() != 0) return {};
  }
  std::vector<PaletteEntry> palette;
  palette.reserve(colours.size());
  for (const XColor& c : colours)
    palette.push_back({static_cast<std::uint8_t>(c.blue >> 8), static_cast<std::uint8_t>(c.green >> 8),
                       static_cast<std::uint8_t>(c.red >> 8), 0});
  return palette;
}

std::optional<ImageView> RootGrabber::ViewOf(const XImage* image, int width, int height) const {
  ImageView view;
  view.data = reinterpret_cast<const std::uint8_t*>(image->data);
  view.bytesPerLine = static_cast<std::size_t>(image->bytes_per_line);
  view.width = width;
  view.height = height;
  view.layout = VisualLayout();
  view.layout.bitsPerPixel = image->bits_per_pixel;
  view.layout.byteOrder = image->byte_order == LSBFirst ? ByteOrder::kLeastSignificantFirst
                                                        : ByteOrder::kMostSignificantFirst;
  return view;
}

std::optional<ImageView> RootGrabber::Grab(const Rect& area) {
  lastGrabShared_ = false;
  const int width = area.Width();
  const int height = area.Height();
  if (width <= 0 || height <= 0) return std::nullopt;
  if (useShm_) {
    const std::size_t needed = ShmImage::BytesFor(display_, visual_, depth_, width, height);
    // A segment much larger than the area would hold memory that no capture
    // uses until the next large one: it goes, and one of the area's size
    // takes its place (the old one first).
    if (!shm_ || shm_->Capacity() < needed || shm_->Capacity() / 2 > needed) {
      shm_.reset();
      shm_ = ShmImage::Create(display_, visual_, depth_, needed);
      // A segment refused once (the system's limit reached for a moment, the
      // server busy) may be had at the next capture: only a server that
      // keeps refusing is read the plain way for the rest of the run.
      refusedSegments_ = shm_ ? 0 : refusedSegments_ + 1;
      if (refusedSegments_ >= kRefusedSegmentsBeforeGivingUp) {
        std::fprintf(stderr, "vistrel: the X server cannot share memory with this program; "
                             "the screen is read with XGetImage, more slowly\n");
        useShm_ = false;
      }
    }
    const XImage* image = shm_ ? shm_->Grab(root_, area.left, area.top, width, height) : nullptr;
    lastGrabShared_ = image != nullptr;
    if (image) return ViewOf(image, width, height);
    // A refused shared-memory grab is tried once more the plain way.
  }
  // Xlib allocates a fresh image per XGetImage (XGetSubImage would reuse one
  // but copies it pixel by pixel); the previous one is freed first so only
  // one is held.
  plain_.reset();
  ErrorTrap trap(display_);
  plain_.reset(XGetImage(display_, root_, area.left, area.top, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap));
  if (!plain_ || trap.FirstErrorCode() != 0) return std::nullopt;
  return ViewOf(plain_.get(), width, height);
}

}  // namespace vistrel::x11
