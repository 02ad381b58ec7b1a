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
std::string GetWindowClass(platform::ScreenPlatform& screen, platform::WindowHandle window);

// Sets the count to 0, then appends every top-level window of the menu class,
// in Z order from the top, examining every window of the desktop from the
// first one of the application window's level: hidden menus and other
// programs' menus count too.
void CollectMenuWindows(platform::ScreenPlatform& screen, platform::WindowHandle applicationWindow,
                        TWindowTable& table);

}  // namespace vistrel
