#pragma once

#include <cstdint>

namespace vistrel::ui {

// Windows virtual-key codes the hotkey field works with.
inline constexpr std::uint8_t kVkBack = 0x08;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint8_t kVkDelete = 0x2E;

// The Windows virtual key of a key Qt reports (Qt::Key, and whether it came
// from the keypad); 0 for keys the hotkey field does not take. Qt names the
// symbol a key types, so Shift+1 arrives as "!": the shifted symbols of the
// US layout map back to their key, as the Windows field sees the key and not
// the character.
std::uint8_t VirtualKeyOfQtKey(int qtKey, bool keypad);

}  // namespace vistrel::ui
