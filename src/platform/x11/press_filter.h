#pragma once

#include <array>
#include <cstdint>

namespace vistrel::x11 {

// Where a key event came from. Raw: XInput 2 raw events, which reach us
// whoever holds the keyboard (an open menu), with no auto-repeat. Core: the
// events of our own passive grab, auto-repeat included.
enum class KeySource { kRaw, kCore };

// Turns the two reports of key presses into one firing per press.
//
// One press can arrive twice, as a raw event and as the core event of our
// grab; both carry the same server time, so a press whose key and time match
// the last firing is the same press. Holding the key makes the server repeat
// it on the core side only: as further presses while the key is down, or (when
// repeats are not detectable) as release-press pairs sharing one time.
// Releases may arrive from either side, or twice; they only ever mark the key
// as up.
class PressFilter {
 public:
  // True when this press fires: it matches a registered combination, is no
  // auto-repeat, and this press has not fired through the other source.
  bool Press(KeySource source, unsigned keycode, std::uint32_t time, bool matches);
  void Release(KeySource source, unsigned keycode, std::uint32_t time);

 private:
  struct KeyState {
    bool coreDown = false;
    bool hasCoreRelease = false;
    std::uint32_t coreReleaseTime = 0;
    bool hasFired = false;
    std::uint32_t firedTime = 0;
  };
  // X keycodes run from 8 to 255.
  std::array<KeyState, 256> keys_{};
};

}  // namespace vistrel::x11
