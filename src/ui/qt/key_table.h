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

// The Qt::Key that names a Windows virtual key to those who keep Qt's key
// codes (kglobalaccel): the unshifted key, never the symbol a modifier
// makes of it; 0 for a virtual key Qt has no key for. Keypad keys give
// their plain key, as kglobalaccel does not tell the keypad apart.
int QtKeyOfVirtualKey(std::uint32_t virtualKey);

}  // namespace vistrel::ui
