#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vistrel::gnome {

// The GTK accelerator text the shell's key bindings parse ("<Control>F1",
// "<Control><Shift>F5", "<Alt>Print") for a combination of the hotkey
// modifier flags and a key's X keysym name ("F1", "a", "KP_Add"). Empty when
// no accelerator says the same: no key name, or a modifier flag the shell's
// accelerators have no word for (what the shell would grab would then be
// another combination than the one asked for).
std::string GtkAccelerator(std::uint32_t modifiers, std::string_view keyName);

}  // namespace vistrel::gnome
