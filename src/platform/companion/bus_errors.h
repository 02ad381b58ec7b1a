#pragma once

#include <string_view>

namespace vistrel::companion {

// Whether errorName is the bus daemon's own error leaf
// ("org.freedesktop.DBus.Error.<leaf>"): a companion's calls fail with
// those when the compositor or its part of it is not there to answer, and
// the texts shown then say so rather than repeat the bus's words.
constexpr bool IsBusError(std::string_view errorName, std::string_view leaf) {
  constexpr std::string_view kBus = "org.freedesktop.DBus.Error.";
  return errorName.size() == kBus.size() + leaf.size() && errorName.starts_with(kBus) && errorName.ends_with(leaf);
}

}  // namespace vistrel::companion
