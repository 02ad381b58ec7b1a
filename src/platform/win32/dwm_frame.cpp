#include "platform/win32/dwm_frame.h"

#include <string>

namespace vistrel::win32 {

namespace {

// DWMWA_EXTENDED_FRAME_BOUNDS of DwmGetWindowAttribute.
constexpr DWORD kExtendedFrameBounds = 9;

}  // namespace

DwmFrame::DwmFrame() {
  // By full path from the system folder, so no dwmapi.dll planted beside the
  // executable or in the working folder is loaded instead.
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring path = std::wstring(folder, length) + L"\\dwmapi.dll";
  module_.Reset(::LoadLibraryW(path.c_str()));
  if (!module_) return;
  const FARPROC function = ::GetProcAddress(module_.Get(), "DwmGetWindowAttribute");
  // Through a plain function pointer type: FARPROC's own signature is not
  // this one.
  getWindowAttribute_ =
      reinterpret_cast<GetWindowAttribute>(reinterpret_cast<void (*)()>(function));
}

std::optional<RECT> DwmFrame::ExtendedFrameBounds(HWND window) const {
  if (!getWindowAttribute_ || !window) return std::nullopt;
  RECT bounds{};
  if (FAILED(getWindowAttribute_(window, kExtendedFrameBounds, &bounds, sizeof bounds)))
    return std::nullopt;
  return bounds;
}

}  // namespace vistrel::win32
