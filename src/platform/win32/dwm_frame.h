#pragma once

#include <windows.h>

#include <optional>

#include "platform/win32/module.h"

namespace vistrel::win32 {

// The window frame that the desktop window manager draws, without the
// invisible resize borders that Windows 10 and 11 count in the window
// rectangle. dwmapi.dll is loaded at run time: a static import would keep
// the program from starting where it is missing, and Windows 7 with
// composition off answers no anyway.
class DwmFrame {
 public:
  DwmFrame();
  // The function pointer lives only as long as the module that holds it.
  DwmFrame(const DwmFrame&) = delete;
  DwmFrame& operator=(const DwmFrame&) = delete;

  // The extended frame bounds in physical screen pixels (the same as the
  // window rectangle of a per-monitor DPI-aware program); nullopt when the
  // window manager does not answer for this window.
  std::optional<RECT> ExtendedFrameBounds(HWND window) const;
  // Whether the window manager keeps the window off the screen though it is
  // visible (a suspended store app, a window on another virtual desktop);
  // false when it does not answer.
  bool Cloaked(HWND window) const;

 private:
  using GetWindowAttribute = HRESULT WINAPI(HWND, DWORD, void*, DWORD);

  SystemModule module_{L"dwmapi.dll"};
  GetWindowAttribute* getWindowAttribute_ = nullptr;
};

}  // namespace vistrel::win32
