/*
 * Translates hotkey modifiers into X masks and builds the lock-key mixes that grabbing needs, plus
 * the union that matching strips.
 */
#include "platform/x11/grab_modifiers.h"

#include <X11/X.h>

#include <algorithm>

#include "platform/types.h"

namespace vistrel::x11 {

unsigned ModifierMaskOf(std::uint32_t modifiers) {
  unsigned mask = 0;
  if (modifiers & platform::kModShift) mask |= ShiftMask;
  if (modifiers & platform::kModControl) mask |= ControlMask;
  if (modifiers & platform::kModAlt) mask |= Mod1Mask;
  return mask;
}

std::vector<unsigned> LockModifierVariants(unsigned combination,
                                           std::span<const unsigned> lockMasks) {
  std::vector<unsigned> variants{combination};
  for (const unsigned lock : lockMasks) {
    if (lock == 0 || (lock & combination) != 0) continue;
    // The count is fixed before appending, so each lock is added once to the masks already there:
    // 4 with locks 2 and 16 grows to 4, 6, then 4, 6, 20, 22.
    const std::size_t before = variants.size();
    for (std::size_t i = 0; i < before; ++i) {
      const unsigned withLock = variants[i] | lock;
      // Two lock keys on one modifier would otherwise give the same mask twice.
      if (std::find(variants.begin(), variants.end(), withLock) == variants.end())
        variants.push_back(withLock);
    }
  }
  return variants;
}

unsigned CombinedMask(std::span<const unsigned> masks) {
  unsigned combined = 0;
  for (const unsigned mask : masks) combined |= mask;
  return combined;
}

}  // namespace vistrel::x11
