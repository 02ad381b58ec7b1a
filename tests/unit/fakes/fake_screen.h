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
// "read" (each reading of the screen), "grab" (each picture taken) and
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

  void HoldScreen() override { events.push_back("hold"); }
  void ReleaseScreen() override { events.push_back("release"); }

  platform::ScreenReading ReadScreen(platform::WindowHandle applicationWindow) override {
    readAskedOf = applicationWindow;
    events.push_back("read");
    platform::ScreenReading reading;
    reading.desktop = desktop;
    reading.monitors = monitors;
    reading.cursor = cursor;
    for (const Window& w : windows)
      reading.windows.push_back({w.handle, w.className, w.facts, w.bounds, w.visibleFrame});
    reading.foreground.handle = foreground;
    if (foreground == 0) return reading;
    reading.foregroundListedAs = foreground;
    for (const auto& [client, frame] : frames)
      if (client == foreground) reading.foregroundListedAs = frame;
    for (const platform::ListedWindow& w : reading.windows)
      if (w.handle == foreground) reading.foreground = w;
    for (const auto& [handle, facts] : unlistedFacts)
      if (handle == foreground) reading.foreground.facts = facts;
    return reading;
  }

  // Its pictures live in a store of its own, as a system's (a DIB section)
  // would: DrawCursor refuses any other, as GDI does.
  Bitmap NewScreenBitmap() override {
    ++bitmapsMade;
    return Bitmap(format_, [](const PixelFormat&, std::int32_t, std::int32_t height, std::size_t stride) {
      return std::make_unique<ScreenStore>(stride * std::size_t(height));
    });
  }
  // The screen as it shows area, what no part of the desktop shows black:
  // a capture must never keep those.
  GrabbedImage GrabArea(const Rect& area) override {
    events.push_back("grab");
    grabbedAreas.push_back(area);
    if (!grabbed_ || !(grabbed_->Format() == format_)) grabbed_.emplace(format_);
    grabbed_->SetSize(area.Width(), area.Height());
    GrabbedImage image = GrabbedImageOf(*grabbed_);
    image.width = area.Width();
    image.height = area.Height();
    if (copyFails) {
      image.rows = nullptr;
      return image;
    }
    for (std::int32_t y = 0; y < grabbed_->Height(); ++y)
      for (std::int32_t x = 0; x < grabbed_->Width(); ++x) {
        const bool onDesktop = desktop.Contains(x + area.left, y + area.top);
        grabbed_->SetPixel(x, y, onDesktop ? ScreenPixel(x + area.left, y + area.top) : 0);
      }
    return image;
  }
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

  // The desktop's rectangle (its top-left may be negative) and the monitors
  // in it; no monitors means the system named none.
  Rect desktop;
  std::vector<Rect> monitors;
  // Every area GrabArea was asked for, in order.
  std::vector<Rect> grabbedAreas;
  std::vector<Window> windows;
  platform::WindowHandle foreground = 0;
  // Clients that a window manager's frame holds: the frame is listed, the
  // client is the foreground window; and what such clients show of themselves.
  std::vector<std::pair<platform::WindowHandle, platform::WindowHandle>> frames;
  std::vector<std::pair<platform::WindowHandle, platform::WindowFacts>> unlistedFacts;
  platform::CursorState cursor{};
  std::int32_t hotSpotX = 0;
  std::int32_t hotSpotY = 0;
  // Where the last DrawCursor put the cursor in its target, and that
  // target's size.
  std::pair<std::int32_t, std::int32_t> cursorDrawnAt{-999, -999};
  std::pair<std::int32_t, std::int32_t> cursorTargetSize{0, 0};
  platform::WindowHandle readAskedOf = 0;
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
  std::optional<Bitmap> grabbed_;
};

}  // namespace vistrel::testing
