#pragma once

#include "capture/window_table.h"
#include "graphics/region.h"
#include "platform/screen_platform.h"
#include "support/rect.h"

namespace vistrel {

// The window's outer rectangle in screen coordinates, unclamped, as the
// reading gave it; (0, 0, 0, 0) for 0 or a window the reading does not hold.
Rect GetWindowBounds(const platform::ScreenReading& screen, platform::WindowHandle window);

// The frame the user sees: where the system draws invisible resize borders
// outside a window (Windows 10 and 11, X11 window managers' larger frame
// windows), the rectangle within them; else the outer rectangle, as
// GetWindowBounds gives it.
Rect GetVisibleWindowBounds(const platform::ScreenReading& screen, platform::WindowHandle window);

// The part of desktop that the monitors show: desktop itself when the system
// names no monitor.
Region ShownDesktop(const platform::ScreenReading& screen);

// What a capture keeps: the visible frames of the table's windows, cut to
// what the monitors show, so parts of the desktop between monitors of
// different sizes stay white like the gaps between windows.
Region KeptRegion(const platform::ScreenReading& screen, const TWindowTable& table);

}  // namespace vistrel
