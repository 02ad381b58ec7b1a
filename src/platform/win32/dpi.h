#pragma once

#include <windows.h>

#include <cstdint>

namespace vistrel::win32 {

// DPI on every system the program runs on. The per-monitor calls came with
// Windows 8.1 and 10; where they are missing, the system's one DPI stands in,
// which is what those systems lay every window out at.

// The calls of newer systems that the routines below use; each is nullptr
// where the system lacks it.
struct DpiCalls {
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;                                 // 10 1607
  UINT(WINAPI* getDpiForSystem)() = nullptr;                                     // 10 1607
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;  // 10 1607
  HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;      // 8.1, shcore
};

// Those this system has, looked up on first use; their DLLs stay loaded.
const DpiCalls& AvailableDpiCalls();

// The DPI of a window's monitor as the program sees it; the system DPI for
// no window.
std::uint32_t WindowDpi(HWND window, const DpiCalls& calls = AvailableDpiCalls());

// The DPI of the primary monitor when the user logged on.
std::uint32_t SystemDpi(const DpiCalls& calls = AvailableDpiCalls());

// Grows a client rectangle to the window rectangle of that style, with the
// frame drawn at dpi where the system scales frames per monitor.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, std::uint32_t dpi,
                            const DpiCalls& calls = AvailableDpiCalls());

}  // namespace vistrel::win32
