#include "app/linux/gnome_accelerator.h"

#include <gtest/gtest.h>

#include "platform/types.h"

namespace vistrel::linux_app {
namespace {

using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;

// Virtual-key codes as the hotkey field gives them, to the text GNOME
// Shell's accelerator parser reads (keysym names, as Xlib and xkbcommon
// both spell them).
TEST(GnomeAccelerator, FromVirtualKeysThroughTheKeyTable) {
  struct Case {
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
    const char* accelerator;
  };
  for (const Case& c : {
           Case{kModControl, 0x70, "<Control>F1"},                     // VK_F1
           Case{kModControl | kModShift, 0x74, "<Control><Shift>F5"},  // VK_F5
           Case{kModControl, 0x87, "<Control>F24"},                    // VK_F24
           Case{kModAlt, 0x2C, "<Alt>Print"},                          // VK_SNAPSHOT
           Case{kModControl, 'A', "<Control>a"},                       // the key, not Shift's letter
           Case{kModControl | kModShift, 'Z', "<Control><Shift>z"},
           Case{kModControl, '0', "<Control>0"},
           Case{kModControl, 0x60, "<Control>KP_0"},                   // VK_NUMPAD0
           Case{kModControl, 0x6B, "<Control>KP_Add"},                 // VK_ADD
           Case{kModControl, 0x20, "<Control>space"},
           Case{kModControl, 0x21, "<Control>Prior"},                  // VK_PRIOR
           Case{kModControl, 0x2E, "<Control>Delete"},
           Case{kModControl, 0xBC, "<Control>comma"},                  // VK_OEM_COMMA
           Case{kModControl, 0xDC, "<Control>backslash"},              // VK_OEM_5
           Case{kModControl, 0xAD, "<Control>XF86AudioMute"},          // VK_VOLUME_MUTE
           // Modifier keys, lock keys and unassigned codes name no key.
           Case{kModControl, 0x10, ""},                                // VK_SHIFT
           Case{kModControl, 0x14, ""},                                // VK_CAPITAL
           Case{kModControl, 0xFF, ""},
           Case{kModControl, 0, ""},
       }) {
    EXPECT_EQ(GnomeAccelerator(c.modifiers, c.virtualKey), c.accelerator)
        << std::hex << c.modifiers << " " << c.virtualKey;
  }
}

}  // namespace
}  // namespace vistrel::linux_app
