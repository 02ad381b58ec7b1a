#include "platform/win32/dwm_frame.h"

namespace vistrel::win32 {

namespace {

// DWMWA_EXTENDED_FRAME_BOUNDS of DwmGetWindowAttribute.
constexpr DWORD kExtendedFrameBounds = 9;
// DWMWA_CLOAKED: a nonzero DWORD names who cloaked the window.
constexpr DWORD kCloaked = 14;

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

bool DwmFrame::Cloaked(HWND window) const {
  if (!getWindowAttribute_ || !window) return false;
  DWORD cloaked = 0;
  return SUCCEEDED(getWindowAttribute_(window, kCloaked, &cloaked, sizeof cloaked)) && cloaked != 0;
}

}  // namespace vistrel::win32
