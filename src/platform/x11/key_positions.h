#pragma once

#include "platform/x11/xlib.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vistrel::x11 {

// Every keycode of the server's keyboard map that gives keySym, in any group
// or level: a keyboard may send either of two (Print is on 107 and 218 in
// the standard maps).
std::vector<KeyCode> KeycodesOf(::Display* display, KeySym keySym);

// The XKB name of the key a US keyboard has a letter or digit on ("AC02"
// for 'S', "AE01" for '1'); empty for any other virtual-key code. Names are
// positions, the same under every layout.
std::string_view UsKeyPositionName(std::uint32_t virtualKey);

// The keycode of the key at that XKB position in the server's keyboard; 0
// when it has none (or no XKB).
KeyCode KeycodeAtPosition(::Display* display, std::string_view positionName);

// The keycodes a hotkey on virtualKey (keySym) is grabbed on: every one that
// gives the keysym; when the current layout gives a letter or digit on no
// key (a Cyrillic or Greek layout alone), the key where a US keyboard has it,
// as Windows keeps such a hotkey on the key's position. Empty when neither.
std::vector<KeyCode> HotKeyKeycodes(::Display* display, std::uint32_t virtualKey, KeySym keySym);

}  // namespace vistrel::x11
