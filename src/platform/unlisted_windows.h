#pragma once

#include <vector>

#include "platform/screen_platform.h"

namespace vistrel::platform {

// Windows that a desktop's own reading of the screen leaves out although
// they are on it, and which it stacks above every window it lists: on KWin
// 5.27, the override-redirect windows of X11 programs under Xwayland (their
// menus, lists and tooltips), which its scripts are never shown.
class UnlistedWindows {
 public:
  virtual ~UnlistedWindows() = default;

  // Topmost first, in screen coordinates. Handles and owners are this
  // source's own: the reading they join gives them handles of its own.
  virtual std::vector<ListedWindow> ReadUnlisted() = 0;
};

}  // namespace vistrel::platform
