#pragma once

#include <cstdint>

namespace vistrel {

// One byte as the shortcut conversion yields it; bits above 2 carry nothing.
using TShiftState = std::uint8_t;

inline constexpr TShiftState kShiftBit = 0x01;
inline constexpr TShiftState kAltBit = 0x02;
inline constexpr TShiftState kCtrlBit = 0x04;

}  // namespace vistrel
