#pragma once

#include <cstdint>
#include <string>

namespace vistrel::linux_app {

// The X keysym name GNOME Shell's accelerators know a virtual-key code by,
// from the same key table the X11 hotkeys use ("F1", "a", "Print",
// "XF86AudioMute"); empty for a code that names no key.
std::string KeySymName(std::uint32_t virtualKey);

// The combination as the shell's accelerator text ("<Control><Shift>F5");
// empty when it has none.
std::string GnomeAccelerator(std::uint32_t modifiers, std::uint32_t virtualKey);

}  // namespace vistrel::linux_app
