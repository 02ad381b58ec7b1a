/*
 * Checks how a modifier mask and a key name become the accelerator text for GNOME Shell, and which
 * inputs must give an empty text.
 */
#include "platform/gnome/accelerator.h"

#include <gtest/gtest.h>

#include "platform/types.h"

namespace vistrel::gnome {
namespace {

using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;

TEST(GtkAccelerator, ModifiersInTheShellsWordsBeforeTheKeyName) {
  struct Case {
    std::uint32_t modifiers;
    const char* key;
    const char* accelerator;
  };
  // Modifiers come out in the fixed order Control, Shift, Alt. One unknown bit empties the whole
  // result: Control together with 8 gives nothing, not Control alone.
  for (const Case& c : {
           Case{kModControl, "F1", "<Control>F1"},
           Case{kModControl | kModShift, "F5", "<Control><Shift>F5"},
           Case{kModAlt, "Print", "<Alt>Print"},
           Case{kModShift | kModAlt, "a", "<Shift><Alt>a"},
           Case{kModControl | kModShift | kModAlt, "KP_Add", "<Control><Shift><Alt>KP_Add"},
           Case{0, "F12", "F12"},
           // No key, or a modifier the shell has no word for: nothing, never a
           // combination without it.
           Case{kModControl, "", ""},
           Case{kModControl | 8, "F1", ""},
           Case{0x4000, "F1", ""},
       }) {
    EXPECT_EQ(GtkAccelerator(c.modifiers, c.key), c.accelerator) << c.modifiers << " " << c.key;
  }
}

}  // namespace
}  // namespace vistrel::gnome
