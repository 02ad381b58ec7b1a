#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::x11 {

// The X modifier mask of hotkey modifier flags (kModAlt, kModControl,
// kModShift): Alt is Mod1, as every X keyboard map lays it out.
unsigned ModifierMaskOf(std::uint32_t modifiers);

// The modifier masks under which a combination must be grabbed so that it
// fires whatever lock keys are on: the combination's mask with every subset
// of the lock masks added, the combination alone first. An X grab matches
// the modifier state exactly, and Caps Lock, Num Lock and Scroll Lock are
// modifiers to X. A lock mask of 0 (the lock key is on no modifier) adds
// nothing; one that overlaps the combination (a lock key sharing Alt's
// modifier) is left out, since the two cannot be told apart.
std::vector<unsigned> LockModifierVariants(unsigned combination, std::span<const unsigned> lockMasks);

// Every modifier bit a lock key sets: ignored when a press is matched
// against a combination.
unsigned CombinedMask(std::span<const unsigned> masks);

}  // namespace vistrel::x11
