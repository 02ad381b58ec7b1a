#include "platform/win32/dpi.h"

#include "platform/win32/module.h"
#include "platform/win32/unique_handles.h"

namespace vistrel::win32 {

namespace {

// MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI from <shellscalingapi.h>.
constexpr int kEffectiveDpi = 0;

}  // namespace

const DpiCalls& AvailableDpiCalls() {
  static const SystemModule user32(L"user32.dll");
  static const SystemModule shcore(L"shcore.dll");  // Windows 8.1
  static const DpiCalls calls{
      user32.Find<UINT WINAPI(HWND)>("GetDpiForWindow"),
      user32.Find<UINT WINAPI()>("GetDpiForSystem"),
      user32.Find<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi"),
      shcore.Find<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>("GetDpiForMonitor"),
  };
  return calls;
}

std::uint32_t SystemDpi(const DpiCalls& calls) {
  if (calls.getDpiForSystem) {
    if (const UINT dpi = calls.getDpiForSystem()) return dpi;
  }
  const WindowDc screen = WindowDc::OfClientArea(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

std::uint32_t WindowDpi(HWND window, const DpiCalls& calls) {
  if (!window) return SystemDpi(calls);
  if (calls.getDpiForWindow) {
    if (const UINT dpi = calls.getDpiForWindow(window)) return dpi;
  } else if (calls.getDpiForMonitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    const HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (SUCCEEDED(calls.getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX) return dpiX;
  }
  return SystemDpi(calls);
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, std::uint32_t dpi, const DpiCalls& calls) {
  if (calls.adjustWindowRectExForDpi) {
    if (calls.adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, dpi)) return;
  }
  // Before Windows 10 the frame is drawn at the system DPI on every monitor,
  // which is what this call measures.
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace vistrel::win32
