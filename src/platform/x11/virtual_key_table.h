#pragma once

#include <X11/X.h>

#include <cstdint>

namespace vistrel::x11 {

// The X keysym of a Windows virtual-key code, as a US keyboard lays the key
// out: letters as their lower-case keysyms (the key, not the character
// Shift gives), numpad keys as the keypad's own keysyms. NoSymbol for a code
// that names no key a hotkey can use (modifiers, lock keys, mouse buttons,
// unassigned codes).
KeySym KeySymForVirtualKey(std::uint32_t virtualKey);

}  // namespace vistrel::x11
