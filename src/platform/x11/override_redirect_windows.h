#pragma once

#include "platform/unlisted_windows.h"
#include "platform/x11/display.h"
#include "platform/x11/window_info.h"

namespace vistrel::x11 {

// The mapped override-redirect children of an X server's root, topmost
// first, read as the X11 screen reads them (the menu rule, the process, the
// window each stands for, the frame it says it has). Under a Wayland
// compositor that is also Xwayland's window manager these are the X11
// programs' menus, lists and tooltips: the compositor manages every other
// X11 window and lists it itself. Xwayland's root coordinates are the
// compositor's at scale 1.
class OverrideRedirectWindows final : public platform::UnlistedWindows {
 public:
  explicit OverrideRedirectWindows(Display display);

  // The root's children, then what the menu and popup rules need of each,
  // each set asked at once: two exchanges, whatever the number of windows.
  // A server that answers nothing gives no windows.
  std::vector<platform::ListedWindow> ReadUnlisted() override;

 private:
  Display display_;
  WindowAtoms atoms_;
};

}  // namespace vistrel::x11
