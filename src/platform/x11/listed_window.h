#pragma once

#include "platform/x11/xlib.h"

#include "platform/screen_platform.h"
#include "platform/x11/window_info.h"

namespace vistrel::x11 {

// A child of the root as the capture sees it: named with the menu class
// when the menu rule says it is an open menu, captioned unless the window
// manager leaves it alone (override-redirect), its visible frame from what it
// says of its shadow or of a frame drawn around it.
platform::ListedWindow ListedWindowOf(::Window window, const ListedWindowReading& read);

}  // namespace vistrel::x11
