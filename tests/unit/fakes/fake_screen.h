#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "platform/screen_platform.h"

namespace vistrel::testing {

// A desktop of a given size and depth whose every pixel has a value of its
// own, a Z-ordered list of top-level windows and a cursor. The cursor is
// drawn as a 3 x 2 block of kCursorPixel. events notes, in order, "hold",
// "grab" (each desktop copy), "list" (each walk of the windows) and
// "release".
class FakeScreen final : public platform::ScreenPlatform {
 public:
  struct Window {
    platform::WindowHandle handle;
    std::string className;
    Rect bounds;
    // What a compositor reports as the visible frame; none when it cannot tell.
    std::optional<Rect> visibleFrame;
    // What it shows of itself; none when the system tells nothing.
    std::optional<platform::WindowFacts> facts;
  };

  static constexpr std::uint32_t kCursorPixel = 0x5;
  static constexpr platform::WindowHandle kDesktop = 0x10;
  static constexpr platform::WindowHandle kApplication = 0x20;

  FakeScreen(std::int32_t width, std::int32_t height, PixelFormat format = {})
      : desktop{0, 0, width, height}, format_(std::move(format)) {}

  // The value the screen shows at (x, y), distinct for nearby pixels.
  std::uint32_t ScreenPixel(std::int32_t x, std::int32_t y) const {
    const std::uint32_t value = static_cast<std::uint32_t>(x * 7 + y * 131 + 11);
    switch (format_.bitsPerPixel) {
      case 32: return value | 0x00A00000u;  // fourth byte left 0, like a screen copy
      case 24: return value & 0xFFFFFFu;
      case 16: return value & 0x7FFFu;
      default: return value % format_.palette.size();
    }
  }

  platform::WindowHandle AddWindow(std::string className, Rect bounds,
                                   std::optional<Rect> visibleFrame = std::nullopt) {
    const platform::WindowHandle handle = 0x1000 + windows.size();
    windows.push_back({handle, std::move(className), bounds, visibleFrame, std::nullopt});
    return handle;
  }
  platform::WindowHandle AddWindow(std::string className, Rect bounds, platform::WindowFacts facts) {
    const platform::WindowHandle handle = AddWindow(std::move(className), bounds);
    windows.back().facts = facts;
    return handle;
  }

  platform::WindowHandle DesktopWindow() override { return kDesktop; }
  Rect WindowBounds(platform::WindowHandle window) override {
    if (window == kDesktop) return desktopWindow.value_or(desktop);
    for (const Window& w : windows)
      if (w.handle == window) return w.bounds;
    return {};
  }
  std::optional<Rect> VisibleFrameBounds(platform::WindowHandle window) override {
    if (window == kDesktop) return desktopVisibleFrame;
    for (const Window& w : windows)
      if (w.handle == window) return w.visibleFrame;
    return std::nullopt;
  }
  void HoldScreen() override { events.push_back("hold"); }
  void ReleaseScreen() override { events.push_back("release"); }
  // Its pictures live in a store of its own, as a system's (a DIB section)
  // would: DrawCursor refuses any other, as GDI does.
  Bitmap NewScreenBitmap() override {
    ++bitmapsMade;
    return Bitmap(format_, [](const PixelFormat&, std::int32_t, std::int32_t height, std::size_t stride) {
      return std::make_unique<ScreenStore>(stride * std::size_t(height));
    });
  }
  Rect DesktopBounds() override { return desktop; }
  std::vector<Rect> Monitors() override { return monitors; }
  bool CopyDesktop(const Rect& from, Bitmap& target) override {
    events.push_back("grab");
    copiedFrom = from;
    if (copyFails) return false;
    for (std::int32_t y = 0; y < target.Height(); ++y)
      for (std::int32_t x = 0; x < target.Width(); ++x)
        target.SetPixel(x, y, ScreenPixel(x + from.left, y + from.top));
    return true;
  }
  platform::CursorState CurrentCursor() override { return cursor; }
  void CursorHotSpot(platform::CursorHandle, std::int32_t& x, std::int32_t& y) override {
    x = hotSpotX;
    y = hotSpotY;
  }
  void CursorSize(platform::CursorHandle, std::int32_t& width, std::int32_t& height) override {
    width = 3;
    height = 2;
  }
  void DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                  platform::CursorHandle handle) override {
    if (target.HasPicture() && !dynamic_cast<ScreenStore*>(target.Store()))
      throw std::logic_error("the cursor is drawn only into a picture the screen made");
    cursorDrawnAt = {x, y};
    cursorTargetSize = {target.Width(), target.Height()};
    if (handle == 0) return;
    for (std::int32_t dy = 0; dy < 2; ++dy)
      for (std::int32_t dx = 0; dx < 3; ++dx)
        if (Rect{0, 0, target.Width(), target.Height()}.Contains(x + dx, y + dy))
          target.SetPixel(x + dx, y + dy, kCursorPixel);
  }
  platform::WindowHandle FirstWindow(platform::WindowHandle from) override {
    firstWindowAskedOf = from;
    events.push_back("list");
    return windows.empty() ? 0 : windows.front().handle;
  }
  platform::WindowHandle NextWindow(platform::WindowHandle window) override {
    for (std::size_t i = 0; i + 1 < windows.size(); ++i)
      if (windows[i].handle == window) return windows[i + 1].handle;
    return 0;
  }
  std::string ClassName(platform::WindowHandle window) override {
    for (const Window& w : windows)
      if (w.handle == window) return w.className;
    return {};
  }
  platform::WindowHandle ForegroundWindow() override { return foreground; }
  platform::WindowHandle ListedWindowOf(platform::WindowHandle window) override {
    for (const auto& [client, frame] : frames)
      if (client == window) return frame;
    return window;
  }
  std::optional<platform::WindowFacts> Facts(platform::WindowHandle window) override {
    ++factsAsked;
    for (const Window& w : windows)
      if (w.handle == window) return w.facts;
    for (const auto& [handle, facts] : unlistedFacts)
      if (handle == window) return facts;
    return std::nullopt;
  }

  // The desktop's rectangle (its top-left may be negative) and the monitors
  // in it; no monitors means the system named none.
  Rect desktop;
  std::vector<Rect> monitors;
  // What the desktop window reports, when it differs from the desktop (the
  // primary monitor only, as on Windows).
  std::optional<Rect> desktopWindow;
  Rect copiedFrom;
  std::vector<Window> windows;
  platform::WindowHandle foreground = 0;
  // Clients that a window manager's frame holds: the frame is listed, the
  // client is the foreground window; and what such clients show of themselves.
  std::vector<std::pair<platform::WindowHandle, platform::WindowHandle>> frames;
  std::vector<std::pair<platform::WindowHandle, platform::WindowFacts>> unlistedFacts;
  int factsAsked = 0;
  std::optional<Rect> desktopVisibleFrame;
  platform::CursorState cursor{};
  std::int32_t hotSpotX = 0;
  std::int32_t hotSpotY = 0;
  // Where the last DrawCursor put the cursor in its target, and that
  // target's size.
  std::pair<std::int32_t, std::int32_t> cursorDrawnAt{-999, -999};
  std::pair<std::int32_t, std::int32_t> cursorTargetSize{0, 0};
  platform::WindowHandle firstWindowAskedOf = 0;
  bool copyFails = false;
  int bitmapsMade = 0;
  std::vector<std::string> events;

 private:
  class ScreenStore final : public PixelStore {
   public:
    explicit ScreenStore(std::size_t size) : bytes_(size) {}
    std::uint8_t* Data() override { return bytes_.data(); }

   private:
    std::vector<std::uint8_t> bytes_;
  };

  PixelFormat format_;
};

}  // namespace vistrel::testing
