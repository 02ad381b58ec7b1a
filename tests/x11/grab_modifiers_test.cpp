// GoogleTest before the X headers: their None and Bool macros break it.
#include <gtest/gtest.h>

#include "platform/x11/grab_modifiers.h"

#include <X11/X.h>

#include <algorithm>
#include <vector>

#include "platform/types.h"

namespace vistrel::x11 {
namespace {

using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;

TEST(ModifierMaskOf, MapsShiftControlAndAltToTheirXModifiers) {
  struct Case { std::uint32_t modifiers; unsigned mask; };
  for (const Case c : {Case{0, 0}, Case{kModShift, ShiftMask}, Case{kModControl, ControlMask},
                       Case{kModAlt, Mod1Mask},
                       Case{kModShift | kModControl | kModAlt, ShiftMask | ControlMask | Mod1Mask}})
    EXPECT_EQ(ModifierMaskOf(c.modifiers), c.mask) << "modifiers " << c.modifiers;
}

TEST(LockModifierVariants, GivesTheCombinationUnderEveryDistinctMixOfTheLocks) {
  struct Case {
    const char* name;
    unsigned combination;
    std::vector<unsigned> locks;  // Caps Lock, Num Lock, Scroll Lock
    std::vector<unsigned> expected;
  };
  const unsigned c = ControlMask;
  const Case cases[] = {
      {"three locks on their own modifiers", c, {LockMask, Mod2Mask, Mod3Mask},
       {c, c | LockMask, c | Mod2Mask, c | Mod3Mask, c | LockMask | Mod2Mask,
        c | LockMask | Mod3Mask, c | Mod2Mask | Mod3Mask, c | LockMask | Mod2Mask | Mod3Mask}},
      {"Scroll Lock on no modifier", c, {LockMask, Mod2Mask, 0},
       {c, c | LockMask, c | Mod2Mask, c | LockMask | Mod2Mask}},
      {"Num Lock and Scroll Lock sharing one modifier", c, {LockMask, Mod2Mask, Mod2Mask},
       {c, c | LockMask, c | Mod2Mask, c | LockMask | Mod2Mask}},
      {"a lock on the combination's own modifier", Mod1Mask | c, {LockMask, Mod1Mask, 0},
       {Mod1Mask | c, Mod1Mask | c | LockMask}},
      {"no modifiers at all", 0, {LockMask, Mod2Mask, 0},
       {0, LockMask, Mod2Mask, LockMask | Mod2Mask}},
  };
  for (const Case& test : cases) {
    std::vector<unsigned> variants = LockModifierVariants(test.combination, test.locks);
    ASSERT_FALSE(variants.empty()) << test.name;
    EXPECT_EQ(variants.front(), test.combination) << test.name;
    std::sort(variants.begin(), variants.end());
    std::vector<unsigned> expected = test.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(variants, expected) << test.name;
  }
}

}  // namespace
}  // namespace vistrel::x11
