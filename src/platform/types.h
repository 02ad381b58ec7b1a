#pragma once

#include <cstdint>

namespace vistrel::platform {

// An operating-system window handle, opaque to portable code. 0 is "none".
using WindowHandle = std::uintptr_t;

// A message delivered to a window, as its handler sees it. The handler may
// set result, which the window returns to the system.
struct WindowMessage {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::intptr_t result = 0;
};

inline constexpr std::uint32_t kWmHotKey = 0x0312;

// Modifier flags of a system hotkey.
inline constexpr std::uint32_t kModAlt = 1;
inline constexpr std::uint32_t kModControl = 2;
inline constexpr std::uint32_t kModShift = 4;

}  // namespace vistrel::platform
