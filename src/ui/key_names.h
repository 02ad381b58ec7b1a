#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vistrel {

// A virtual-key code with the name the system's hot-key field gives its key
// on Windows (US keyboard names, the ones the field writes in its text).
struct KeyName {
  std::uint16_t vk;
  std::string_view name;
};

// Every key with a name, by ascending virtual-key code: letters, digits,
// F1-F24, the numeric pad, the navigation block, punctuation, the modifiers
// themselves. The one table of key names; other systems map the same codes
// to their own keys.
std::span<const KeyName> KeyNames();

// The key's name; a key without one is written as its code in hex ("<E5>"),
// so a message still says which key it was. 0 (no key) gives "".
std::string VirtualKeyText(std::uint16_t vk);

}  // namespace vistrel
