#include "platform/win32/dpi.h"

#include "platform/win32/module.h"
#include "platform/win32/unique_handles.h"

namespace vistrel::win32 {

namespace {

// MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI from <shellscalingapi.h>.
constexpr int kEffectiveDpi = 0;

// The functions newer than Windows 7, looked up once; each may be missing.
struct DpiFunctions {
  SystemModule user32{L"user32.dll"};
  SystemModule shcore{L"shcore.dll"};  // Windows 8.1
  UINT(WINAPI* getDpiForWindow)(HWND) = user32.Find<UINT WINAPI(HWND)>("GetDpiForWindow");
  UINT(WINAPI* getDpiForSystem)() = user32.Find<UINT WINAPI()>("GetDpiForSystem");
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) =
      user32.Find<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) =
      shcore.Find<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>("GetDpiForMonitor");
};

const DpiFunctions& Functions() {
  static const DpiFunctions functions;
  return functions;
}

}  // namespace

std::uint32_t SystemDpi() {
  if (const auto getDpiForSystem = Functions().getDpiForSystem) {
    if (const UINT dpi = getDpiForSystem()) return dpi;
  }
  const WindowDc screen = WindowDc::OfClientArea(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

std::uint32_t WindowDpi(HWND window) {
  if (!window) return SystemDpi();
  const DpiFunctions& functions = Functions();
  if (functions.getDpiForWindow) {
    if (const UINT dpi = functions.getDpiForWindow(window)) return dpi;
  } else if (functions.getDpiForMonitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    const HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (SUCCEEDED(functions.getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX) return dpiX;
  }
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, std::uint32_t dpi) {
  if (const auto adjust = Functions().adjustWindowRectExForDpi) {
    if (adjust(&rect, style, FALSE, exStyle, dpi)) return;
  }
  // Before Windows 10 the frame is drawn at the system DPI on every monitor,
  // which is what this call measures.
  ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace vistrel::win32
