#pragma once

#include <string_view>

#include "platform/screen_platform.h"

namespace vistrel::gnome {

// The companion's reading of the screen (one JSON object: the desktop, the
// monitors, the pointer, the focused window's id and the windows topmost
// first, each with its id, process, type, frame, whether it is shown, its
// title bar and the window it is transient for) as the capture's reading.
//
// Windows are their ids. What the shell types as a menu (drop-down, pop-up,
// menu bar menu, combo list) and shows is named with the menu class: an open
// menu is kept whatever program opened it. Every other window gets its facts
// as they stand, so the capture's own popup rule keeps an undecorated window
// (a tooltip, a popover) of the focused window's process or transient for
// it; a main window or a dialog counts as captioned also when it draws its
// title bar itself. The frame is what the shell draws, without the shadow:
// the outer and the visible rectangle alike. The cursor's handle is 0: the
// shell draws the pointer into the picture itself.
//
// Raises Error for text that is no such object.
platform::ScreenReading ParseReading(std::string_view json);

}  // namespace vistrel::gnome
