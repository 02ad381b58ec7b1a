#include "platform/x11/screen_platform.h"

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>

#include "platform/x11/error_trap.h"
#include "platform/x11/screen_requests.h"
#include "platform/x11/x_free.h"
#include "platform/x11/image_conversion.h"
#include "platform/x11/listed_window.h"

namespace vistrel::x11 {

namespace {

bool QueryXFixes(::Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Cursor images arrived with version 2 of the extension.
  if (XFixesQueryExtension(display, &eventBase, &errorBase) &&
      XFixesQueryVersion(display, &major, &minor) && major >= 2)
    return true;
  std::fprintf(stderr, "vistrel: the X server has no XFixes 2; captures show no cursor\n");
  return false;
}

}  // namespace

X11ScreenPlatform::X11ScreenPlatform(Display& display, ScreenReading reading)
    : display_(display.Get()),
      root_(display.Root()),
      atoms_(display_),
      grabber_(display_, reading),
      monitors_(display_, root_),
      hasXFixes_(QueryXFixes(display_)) {}

X11ScreenPlatform::~X11ScreenPlatform() = default;

void X11ScreenPlatform::HoldScreen() {
  // Sent at once (no answer awaited): the screen is held from here.
  XGrabServer(display_);
  XFlush(display_);
}

void X11ScreenPlatform::ReleaseScreen() {
  XUngrabServer(display_);
  XFlush(display_);
}

::Window X11ScreenPlatform::Foreground(const std::optional<::Window>& active) {
  // A window manager names the active client; it stays the same while one of
  // its menus is open.
  if (active && *active != None) return *active;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == root_) return 0;
  return TopLevelOf(display_, root_, focus);
}

platform::ScreenReading X11ScreenPlatform::ReadScreen(platform::WindowHandle) {
  platform::ScreenReading reading;
  ScreenRequests screen(display_, root_, atoms_.activeWindow);
  reading.desktop = screen.RootRect().value_or(Rect{});
  // The server lists bottom to top; the capture walks from the top.
  std::vector<::Window> topLevels;
  if (const auto& children = screen.Children()) topLevels.assign(children->rbegin(), children->rend());
  const std::optional<::Window> active = screen.ActiveWindow();
  const ::Window client = active.value_or(0);
  // The active client is asked about with the list: whether a popup stands
  // over it then costs the hold no exchange of its own.
  const ListedWindows listed = ReadListedWindows(display_, atoms_, topLevels, client);
  reading.windows.reserve(topLevels.size());
  for (std::size_t i = 0; i < topLevels.size(); ++i)
    reading.windows.push_back(ListedWindowOf(topLevels[i], listed.windows[i]));

  const ::Window foreground = Foreground(active);
  const auto listedAt = [&](::Window window) {
    return std::find(topLevels.begin(), topLevels.end(), window) - topLevels.begin();
  };
  if (foreground != 0) {
    if (const auto at = std::size_t(listedAt(foreground)); at < topLevels.size()) {
      reading.foreground = reading.windows[at];
      reading.foregroundListedAs = foreground;
    } else {
      reading.foreground.handle = foreground;
      // Of a client only whom it belongs to is asked: it is no popup itself.
      if (const std::optional<WindowKin> kin =
              foreground == client ? listed.clientKin : ReadWindowKin(display_, atoms_, foreground)) {
        platform::WindowFacts facts;
        facts.process = kin->process;
        facts.owner = kin->transientFor;
        reading.foreground.facts = facts;
      }
      if (const std::optional<ClientAndFrame> read =
              ReadClientAndFrame(display_, atoms_, root_, foreground)) {
        reading.foreground.bounds = read->frame;
        reading.foreground.visibleFrame =
            VisibleFrameBounds(read->client, read->frame, read->gtkExtents, read->managerExtents);
      }
      // Under a reparenting window manager the client's parent is mostly the
      // frame, read with the list; a manager that wraps the client once more
      // costs one exchange a level.
      ::Window current = foreground == client && listed.clientParent != 0 ? listed.clientParent
                                                                            : ParentOf(display_, foreground);
      for (int level = 0; current != 0 && current != root_ && level < 32; ++level) {
        if (std::size_t(listedAt(current)) < topLevels.size()) {
          reading.foregroundListedAs = current;
          break;
        }
        current = ParentOf(display_, current);
      }
    }
  }
  reading.monitors = monitors_.Read();
  reading.cursor = ReadCursor();
  return reading;
}

Bitmap X11ScreenPlatform::NewScreenBitmap() {
  return Bitmap(CaptureFormat(grabber_.VisualLayout(), grabber_.Colormap()));
}

GrabbedImage X11ScreenPlatform::GrabArea(const Rect& area) {
  GrabbedImage image;
  image.format = CaptureFormat(grabber_.VisualLayout(), grabber_.Colormap());
  image.width = std::max(area.Width(), 0);
  image.height = std::max(area.Height(), 0);
  const std::optional<ImageView> view = grabber_.Grab(area);
  if (!view) return image;
  converter_.emplace(view->layout, image.format);
  image.rows = view->data;
  image.bytesPerLine = view->bytesPerLine;
  image.converter = &*converter_;
  return image;
}

platform::CursorState X11ScreenPlatform::ReadCursor() {
  cursor_.reset();
  if (!hasXFixes_) return {};
  ErrorTrap trap(display_);
  const XFreed<XFixesCursorImage> image(XFixesGetCursorImage(display_));
  if (!image || trap.FirstErrorCode() != 0) return {};
  CursorImage picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.hotX = image->xhot;
  picture.hotY = image->yhot;
  const std::size_t count = std::size_t(image->width) * std::size_t(image->height);
  picture.pixels.resize(count);
  // Xlib widens each 32-bit pixel to an unsigned long (64 bits here).
  for (std::size_t i = 0; i < count; ++i)
    picture.pixels[i] = static_cast<std::uint32_t>(image->pixels[i] & 0xFFFFFFFFu);
  cursor_ = std::move(picture);
  if (++cursorSerial_ == 0) ++cursorSerial_;
  return {cursorSerial_, image->x, image->y};
}

void X11ScreenPlatform::CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x,
                                      std::int32_t& y) {
  x = 0;
  y = 0;
  if (cursor == 0 || cursor != cursorSerial_ || !cursor_) return;
  x = cursor_->hotX;
  y = cursor_->hotY;
}

void X11ScreenPlatform::CursorSize(platform::CursorHandle cursor, std::int32_t& width,
                                   std::int32_t& height) {
  width = 0;
  height = 0;
  if (cursor == 0 || cursor != cursorSerial_ || !cursor_) return;
  width = cursor_->width;
  height = cursor_->height;
}

void X11ScreenPlatform::DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                                   platform::CursorHandle cursor) {
  if (cursor == 0 || cursor != cursorSerial_ || !cursor_) return;
  BlendCursor(target, x, y, *cursor_);
}

}  // namespace vistrel::x11
