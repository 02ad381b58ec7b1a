#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen_platform.h"

namespace vistrel {

// The windows whose rectangles make up a capture. Cell 0 counts the handles
// stored in cells 1 to 500: the menu windows topmost first, then the
// foreground window last.
using TWindowTable = std::array<platform::WindowHandle, 501>;

using platform::kMenuWindowClass;

// Appends handle; raises "Range check error" when the table is full (the
// count has then already moved past 500, as in a checked store).
void AppendWindow(TWindowTable& table, platform::WindowHandle handle);

// At most 99 characters; empty when the name cannot be read.
std::string GetWindowClass(const platform::ListedWindow& window);

// Whether a window that lies above the foreground window stands over it on
// its behalf, as menus, drop-down lists and tooltips that toolkits draw in
// windows of their own do: shown, with an area, no caption of its own (a
// dialog beside the window is a window of its own), not a click-through
// shadow, and of the foreground's program: opened for the foreground window,
// or made by the same process on the same thread. The thread matters where
// one process runs unrelated windows: the taskbar shares its process with
// every folder window, but not their threads.
bool StandsOverForeground(const platform::WindowFacts& window, const Rect& bounds,
                          const platform::WindowFacts& foreground,
                          platform::WindowHandle foregroundWindow);
// Its last part: opened for the foreground window, or made by the same
// process on the same thread.
bool BelongsToForeground(const platform::WindowFacts& window, const platform::WindowFacts& foreground,
                         platform::WindowHandle foregroundWindow);

// Sets the count to 0, then appends, in Z order from the top, every top-level
// window of the menu class (examining every window the reading lists, from
// the first one of the application window's level: hidden menus and other
// programs' menus count too) and every window above the foreground window
// that stands over it on its behalf.
void CollectMenuWindows(const platform::ScreenReading& screen, TWindowTable& table);

}  // namespace vistrel
