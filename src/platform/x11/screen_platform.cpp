#include "platform/x11/screen_platform.h"

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>

#include "platform/x11/error_trap.h"
#include "platform/x11/x_free.h"
#include "platform/x11/image_conversion.h"
#include "platform/x11/menu_rule.h"

namespace vistrel::x11 {

namespace {

::Window ToWindow(platform::WindowHandle window) { return static_cast<::Window>(window); }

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

platform::WindowHandle X11ScreenPlatform::DesktopWindow() { return root_; }

template <typename Read>
auto X11ScreenPlatform::AskScreen(Read read) {
  if (held_) return read(*held_);
  ScreenRequests now(display_, root_, atoms_.activeWindow);
  return read(now);
}

Rect X11ScreenPlatform::DesktopBounds() {
  return AskScreen([](ScreenRequests& screen) { return screen.RootRect(); }).value_or(Rect{});
}

std::vector<Rect> X11ScreenPlatform::Monitors() { return monitors_.Read(); }

Rect X11ScreenPlatform::WindowBounds(platform::WindowHandle window) {
  if (window == 0) return {};
  const ::Window client = ToWindow(window);
  if (client == root_) return WindowRectOnScreen(display_, client).value_or(Rect{});
  const std::optional<ClientAndFrame> read = ReadClientAndFrame(display_, atoms_, root_, client);
  if (!read) return {};
  return OuterFrameBounds(read->client, read->frame, read->gtkExtents, read->managerExtents);
}

void X11ScreenPlatform::HoldScreen() {
  // Sent at once (no answer awaited): the screen is held from here.
  XGrabServer(display_);
  held_.emplace(display_, root_, atoms_.activeWindow);
  // The screen is read at once at the size it had last time, in the exchange
  // that brings the root's size: a second one is needed only when the size
  // has changed since.
  earlyGrab_ = grabber_.GrabAtKeptSize();
}

void X11ScreenPlatform::ReleaseScreen() {
  held_.reset();
  earlyGrab_.reset();
  ForgetHeldReadings();
  XUngrabServer(display_);
  XFlush(display_);
}

Bitmap X11ScreenPlatform::NewScreenBitmap() {
  return Bitmap(CaptureFormat(grabber_.VisualLayout(), grabber_.Colormap()));
}

bool X11ScreenPlatform::CopyDesktop(const Rect& desktop, Bitmap& target) {
  // The root always starts at the screen's origin.
  if (desktop.left != 0 || desktop.top != 0 || !target.HasPicture()) return false;
  const std::optional<ImageView> image = grabber_.Grab(target.Width(), target.Height());
  if (!image) return false;
  ConvertImage(*image, target);
  return true;
}

GrabbedImage X11ScreenPlatform::GrabScreen(const Rect& desktop) {
  GrabbedImage image;
  image.format = CaptureFormat(grabber_.VisualLayout(), grabber_.Colormap());
  image.width = desktop.Width();
  image.height = desktop.Height();
  // The root always starts at the screen's origin.
  if (desktop.left != 0 || desktop.top != 0) return image;
  std::optional<ImageView> view;
  if (earlyGrab_ && earlyGrab_->width == image.width && earlyGrab_->height == image.height)
    view = earlyGrab_;
  else
    view = grabber_.Grab(image.width, image.height);
  earlyGrab_.reset();
  if (!view) return image;
  converter_.emplace(view->layout, image.format);
  image.rows = view->data;
  image.bytesPerLine = view->bytesPerLine;
  image.converter = &*converter_;
  return image;
}

platform::CursorState X11ScreenPlatform::CurrentCursor() {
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

platform::WindowHandle X11ScreenPlatform::FirstWindow(platform::WindowHandle) {
  topLevels_.clear();
  ForgetHeldReadings();
  nextIndex_ = 0;
  const std::optional<std::vector<::Window>> children =
      AskScreen([](ScreenRequests& screen) { return screen.Children(); });
  if (!children) return 0;
  // The server lists bottom to top; the capture walks from the top.
  topLevels_.assign(children->rbegin(), children->rend());
  if (topLevels_.empty()) return 0;
  if (held_) {
    // The active client is asked about with the list: whether a popup stands
    // over it then costs the hold no exchange of its own.
    client_ = held_->ActiveWindow().value_or(0);
    ListedWindows listed = ReadListedWindows(display_, atoms_, topLevels_, client_);
    traits_ = std::move(listed.traits);
    kin_ = std::move(listed.kin);
    clientKin_ = listed.clientKin;
    clientParent_ = listed.clientParent;
  }
  nextIndex_ = 1;
  return topLevels_.front();
}

platform::WindowHandle X11ScreenPlatform::NextWindow(platform::WindowHandle window) {
  // The capture asks in order; any other window is looked up in the list.
  std::size_t at = nextIndex_;
  if (at == 0 || at > topLevels_.size() || topLevels_[at - 1] != ToWindow(window)) {
    const auto found = std::find(topLevels_.begin(), topLevels_.end(), ToWindow(window));
    if (found == topLevels_.end()) return 0;
    at = std::size_t(found - topLevels_.begin()) + 1;
  }
  if (at >= topLevels_.size()) {
    nextIndex_ = topLevels_.size() + 1;
    return 0;
  }
  nextIndex_ = at + 1;
  return topLevels_[at];
}

void X11ScreenPlatform::ForgetHeldReadings() {
  traits_.clear();
  kin_.clear();
  client_ = 0;
  clientKin_.reset();
  clientParent_ = 0;
}

bool X11ScreenPlatform::IsListed(::Window window) const {
  return std::find(topLevels_.begin(), topLevels_.end(), window) != topLevels_.end();
}

const std::optional<WindowTraits>* X11ScreenPlatform::HeldTraitsOf(::Window window) const {
  if (traits_.empty()) return nullptr;
  // The capture asks in the list's order.
  if (nextIndex_ >= 1 && nextIndex_ <= traits_.size() && topLevels_[nextIndex_ - 1] == window)
    return &traits_[nextIndex_ - 1];
  const auto found = std::find(topLevels_.begin(), topLevels_.end(), window);
  if (found == topLevels_.end()) return nullptr;
  return &traits_[std::size_t(found - topLevels_.begin())];
}

std::string X11ScreenPlatform::ClassName(platform::WindowHandle window) {
  if (window == 0) return {};
  const auto menuName = [](const std::optional<WindowTraits>& traits) {
    return traits && IsMenuWindow(*traits) ? platform::kMenuWindowClass : std::string();
  };
  if (const auto* held = HeldTraitsOf(ToWindow(window))) return menuName(*held);
  return menuName(ReadWindowTraits(display_, atoms_, ToWindow(window)));
}

platform::WindowHandle X11ScreenPlatform::ForegroundWindow() {
  // A window manager names the active client; it stays the same while one of
  // its menus is open.
  if (const auto active = AskScreen([](ScreenRequests& screen) { return screen.ActiveWindow(); });
      active && *active != None)
    return *active;
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == root_) return 0;
  return TopLevelOf(display_, root_, focus);
}

platform::WindowHandle X11ScreenPlatform::ListedWindowOf(platform::WindowHandle window) {
  if (window == 0) return 0;
  if (IsListed(ToWindow(window))) return window;
  // Under a reparenting window manager the client's parent is mostly the
  // frame, read with the list; a manager that wraps the client once more
  // costs one exchange a level.
  ::Window current = ToWindow(window) == client_ && clientParent_ != 0
                         ? clientParent_
                         : ParentOf(display_, ToWindow(window));
  for (int level = 0; current != 0 && current != root_ && level < 32; ++level) {
    if (IsListed(current)) return current;
    current = ParentOf(display_, current);
  }
  return 0;
}

std::optional<platform::WindowFacts> X11ScreenPlatform::Facts(platform::WindowHandle window) {
  if (window == 0) return std::nullopt;
  platform::WindowFacts facts;
  const auto* held = HeldTraitsOf(ToWindow(window));
  if (held || IsListed(ToWindow(window))) {
    const std::optional<WindowTraits> traits =
        held ? *held : ReadWindowTraits(display_, atoms_, ToWindow(window));
    if (!traits) return std::nullopt;
    facts.shown = traits->mapped;
    facts.captioned = !traits->overrideRedirect;
    // Nothing more is needed of a window the rule leaves out anyway.
    if (!facts.shown || facts.captioned) return facts;
    if (held) {
      const WindowKin& kin = kin_[std::size_t(held - traits_.data())];
      facts.process = kin.process;
      facts.owner = kin.transientFor;
      return facts;
    }
  }
  const std::optional<WindowKin> kin = ToWindow(window) == client_ && clientKin_
                                           ? clientKin_
                                           : ReadWindowKin(display_, atoms_, ToWindow(window));
  if (!kin) return std::nullopt;
  facts.process = kin->process;
  facts.owner = kin->transientFor;
  return facts;
}

}  // namespace vistrel::x11
