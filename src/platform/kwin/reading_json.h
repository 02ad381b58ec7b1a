#pragma once

#include <string_view>

#include "platform/screen_platform.h"

namespace vistrel::kwin {

// The companion script's reading of the screen (docs/kwin-companion.md: the
// desktop, the monitors, the pointer, the active window's id and the windows
// topmost first, each with its id, process, frame and flags) as the
// capture's reading.
//
// KWin's ids are text (UUIDs): each listed window gets a handle of its own,
// its place in the list counted from 1, and the focus and each window's
// transientFor are looked up among them. A shown window the script calls a
// menu (an X11 program's drop-down, pop-up or combo list) is named with the
// menu class: an open menu is kept whatever program opened it. A window
// that is no popup counts as captioned: it is a window of its own, never
// one that stands over the foreground window for it. A popup keeps its
// facts as they stand, so the capture's own popup rule keeps a Wayland
// program's menus, lists and tooltips (xdg_popups: popup, no menu type)
// of the focused window's process or transient for it. The frame is the
// outer and the visible rectangle alike; the cursor's handle is 0: KWin
// draws the pointer into the picture.
//
// Raises Error for text that is no such object.
platform::ScreenReading ParseKWinReading(std::string_view json);

}  // namespace vistrel::kwin
