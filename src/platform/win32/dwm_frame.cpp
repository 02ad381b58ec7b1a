#include "platform/win32/dwm_frame.h"

namespace vistrel::win32 {

namespace {

// DWMWA_EXTENDED_FRAME_BOUNDS of DwmGetWindowAttribute.
constexpr DWORD kExtendedFrameBounds = 9;

}  // namespace

DwmFrame::DwmFrame()
    : getWindowAttribute_(module_.Find<GetWindowAttribute>("DwmGetWindowAttribute")) {}

std::optional<RECT> DwmFrame::ExtendedFrameBounds(HWND window) const {
  if (!getWindowAttribute_ || !window) return std::nullopt;
  RECT bounds{};
  if (FAILED(getWindowAttribute_(window, kExtendedFrameBounds, &bounds, sizeof bounds)))
    return std::nullopt;
  return bounds;
}

}  // namespace vistrel::win32
