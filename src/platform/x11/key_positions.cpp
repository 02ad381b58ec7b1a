#include "platform/x11/key_positions.h"

#include <X11/XKBlib.h>

#include <array>
#include <cstring>

#include "platform/x11/x_free.h"

namespace vistrel::x11 {

std::vector<KeyCode> KeycodesOf(::Display* display, KeySym keySym) {
  std::vector<KeyCode> keycodes;
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);
  if (keySym == NoSymbol || last < first) return keycodes;
  int perKeycode = 0;
  const XFreed<KeySym> map(XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKeycode));
  if (!map) return keycodes;
  for (int keycode = first; keycode <= last; ++keycode) {
    const KeySym* syms = map.get() + std::size_t(keycode - first) * std::size_t(perKeycode);
    for (int i = 0; i < perKeycode; ++i) {
      if (syms[i] != keySym) continue;
      keycodes.push_back(static_cast<KeyCode>(keycode));
      break;
    }
  }
  return keycodes;
}

std::string_view UsKeyPositionName(std::uint32_t virtualKey) {
  // The rows of a US keyboard, left to right.
  static constexpr std::array<std::string_view, 26> kLetters{
      "AC01", "AB05", "AB03", "AC03", "AD03", "AC04", "AC05", "AC06", "AD08",  // a..i
      "AC07", "AC08", "AC09", "AB07", "AB06", "AD09", "AD10", "AD01", "AD04",  // j..r
      "AC02", "AD05", "AD07", "AB04", "AD02", "AB02", "AD06", "AB01"};         // s..z
  static constexpr std::array<std::string_view, 10> kDigits{
      "AE10", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09"};  // 0..9
  if (virtualKey >= 'A' && virtualKey <= 'Z') return kLetters[virtualKey - 'A'];
  if (virtualKey >= '0' && virtualKey <= '9') return kDigits[virtualKey - '0'];
  return {};
}

KeyCode KeycodeAtPosition(::Display* display, std::string_view positionName) {
  if (positionName.empty() || positionName.size() > XkbKeyNameLength) return 0;
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return 0;
  KeyCode found = 0;
  if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
      keyboard->names->keys) {
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code && !found; ++keycode) {
      const char* name = keyboard->names->keys[keycode].name;
      if (std::strncmp(name, positionName.data(), positionName.size()) == 0 &&
          (positionName.size() == XkbKeyNameLength || name[positionName.size()] == '\0'))
        found = static_cast<KeyCode>(keycode);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return found;
}

std::vector<KeyCode> HotKeyKeycodes(::Display* display, std::uint32_t virtualKey, KeySym keySym) {
  std::vector<KeyCode> keycodes = KeycodesOf(display, keySym);
  if (keycodes.empty())
    if (const KeyCode atPosition = KeycodeAtPosition(display, UsKeyPositionName(virtualKey)))
      keycodes.push_back(atPosition);
  return keycodes;
}

}  // namespace vistrel::x11
