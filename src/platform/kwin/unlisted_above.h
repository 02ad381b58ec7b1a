#pragma once

#include <vector>

#include "platform/screen_platform.h"

namespace vistrel::kwin {

// Puts windows KWin's list leaves out (X11 programs' override-redirect
// windows, which KWin stacks above every window it manages) on top of the
// reading, in their order. Their handles are numbered on from the reading's
// own, so no two windows share one; an owner among them is renamed with
// them, any other is unknown (0): the reading's handles mean nothing to
// their source.
void PutUnlistedAbove(platform::ScreenReading& reading, std::vector<platform::ListedWindow> unlisted);

}  // namespace vistrel::kwin
