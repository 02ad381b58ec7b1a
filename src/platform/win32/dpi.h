#pragma once

#include <windows.h>

#include <cstdint>

namespace vistrel::win32 {

// DPI on every system the program runs on. The per-monitor calls came with
// Windows 8.1 and 10; where they are missing, the system's one DPI stands in,
// which is what those systems lay every window out at.

// The DPI of a window's monitor as the program sees it; the system DPI for
// no window.
std::uint32_t WindowDpi(HWND window);

// The DPI of the primary monitor when the user logged on.
std::uint32_t SystemDpi();

// Grows a client rectangle to the window rectangle of that style, with the
// frame drawn at dpi where the system scales frames per monitor.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, std::uint32_t dpi);

}  // namespace vistrel::win32
