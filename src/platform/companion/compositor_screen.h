#pragma once

#include <cstdint>

#include "platform/screen_platform.h"

namespace vistrel::companion {

// A screen whose compositor renders the kept area itself, pointer included:
// the pictures come as 32-bit rows, and there is no cursor left to draw
// (the reading's cursor handle is 0).
class CompositorScreen : public platform::ScreenPlatform {
 public:
  Bitmap NewScreenBitmap() final { return Bitmap(PixelFormat{32, {}}); }
  void CursorHotSpot(platform::CursorHandle, std::int32_t& x, std::int32_t& y) final { x = y = 0; }
  void CursorSize(platform::CursorHandle, std::int32_t& width, std::int32_t& height) final { width = height = 0; }
  void DrawCursor(Bitmap&, std::int32_t, std::int32_t, platform::CursorHandle) final {}
};

}  // namespace vistrel::companion
