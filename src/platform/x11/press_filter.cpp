#include "platform/x11/press_filter.h"

namespace vistrel::x11 {

bool PressFilter::Press(KeySource source, unsigned keycode, std::uint32_t time, bool matches) {
  KeyState& key = keys_[keycode & 0xFF];
  bool repeat = false;
  if (source == KeySource::kCore) {
    repeat = key.coreDown || (key.hasCoreRelease && key.coreReleaseTime == time);
    key.coreDown = true;
  }
  const bool alreadyFired = key.hasFired && key.firedTime == time;
  if (repeat || alreadyFired || !matches) return false;
  key.hasFired = true;
  key.firedTime = time;
  return true;
}

void PressFilter::Release(KeySource source, unsigned keycode, std::uint32_t time) {
  KeyState& key = keys_[keycode & 0xFF];
  key.coreDown = false;
  if (source == KeySource::kCore) {
    key.hasCoreRelease = true;
    key.coreReleaseTime = time;
  }
}

}  // namespace vistrel::x11
