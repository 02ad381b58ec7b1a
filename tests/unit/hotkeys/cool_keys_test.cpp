#include "hotkeys/cool_keys.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "fakes/fake_hotkey_platform.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;

constexpr std::uint32_t kF1 = 0x70;
constexpr std::uint32_t kF2 = 0x71;
constexpr std::uint32_t kF3 = 0x72;
constexpr TShiftState kCtrl = kCtrlBit;

class CoolKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { HotKeyIdCounter = kFirstHotKeyId; }

  // A callback that records which entry fired.
  THotKeyEvent Recorder(int tag) {
    return [this, tag] { fired.push_back(tag); };
  }

  testing::FakeHotKeyPlatform system;
  std::vector<int> fired;
};

TEST(ShiftToModifiers, MapsEachShiftBitAndIgnoresTheRest) {
  struct Case { TShiftState shift; std::uint32_t flags; };
  for (const Case c : {Case{0, 0}, Case{kShiftBit | kCtrlBit, 6},
                       Case{kShiftBit | kAltBit | kCtrlBit, 7}, Case{kAltBit, 1},
                       Case{kShiftBit, 4}, Case{kCtrlBit, 2}, Case{0xF8, 0},
                       Case{0xFF, 7}, Case{0x80 | kAltBit, 1}}) {
    EXPECT_EQ(ShiftToModifiers(c.shift), c.flags) << "shift " << int(c.shift);
  }
}

TEST(HotKeyIdText, HasAtLeastEightDigits) {
  struct Case { std::int32_t id; const char* text; };
  for (const Case c : {Case{123, "00000123"}, Case{0, "00000000"}, Case{99999999, "99999999"},
                       Case{100000000, "100000000"}, Case{2147483647, "2147483647"},
                       Case{-5, "-00000005"}}) {
    EXPECT_EQ(HotKeyIdText(c.id), c.text);
  }
}

TEST_F(CoolKeysTest, FirstEntryGetsId123AtPositionZero) {
  TCoolKeys keys(system);
  EXPECT_EQ(keys.Add(kCtrl, kF1, Recorder(1)), 0);
  EXPECT_EQ(keys.Entry(0).Id(), 123);
  EXPECT_EQ(keys.Text(0), "00000123");
  EXPECT_EQ(keys.Entry(0).Modifiers(), kModControl);
  EXPECT_EQ(keys.Entry(0).Wnd(), keys.Wnd());
  ASSERT_NE(system.Holder(kModControl, kF1), nullptr);
  EXPECT_EQ(system.Holder(kModControl, kF1)->window, keys.Wnd());
  EXPECT_EQ(keys.Add(kCtrl, kF2, Recorder(2)), 1);
}

TEST_F(CoolKeysTest, RefusedCombinationGivesMinusOneAndUsesUpAnId) {
  system.HoldElsewhere(kModControl, kF1);
  TCoolKeys keys(system);
  EXPECT_EQ(keys.Add(kCtrl, kF1, Recorder(1)), -1);
  EXPECT_EQ(keys.Count(), 0);
  EXPECT_EQ(keys.Add(kCtrl, kF2, Recorder(2)), 0);
  EXPECT_EQ(keys.Entry(0).Id(), 124);
}

TEST_F(CoolKeysTest, CombinationWithoutModifierIsUndoneEvenWhenTheSystemTookIt) {
  TCoolKeys keys(system);
  EXPECT_EQ(keys.Add(0, kF1, Recorder(1)), -1);
  EXPECT_EQ(keys.Add(0x18, kF1, Recorder(1)), -1);  // only bits the registry ignores
  EXPECT_EQ(keys.Count(), 0);
  EXPECT_TRUE(system.registered.empty());
  EXPECT_EQ(system.events, (std::vector<std::string>{"register 123", "unregister 123",
                                                     "register 124", "unregister 124"}));
  EXPECT_FALSE(system.Press(0, kF1));
}

TEST_F(CoolKeysTest, DeleteOutsideTheListChangesNothing) {
  TCoolKeys keys(system);
  keys.Delete(0);
  keys.Add(kCtrl, kF1, Recorder(1));
  for (std::int32_t index : {-1, 1, 2, std::numeric_limits<std::int32_t>::min()}) keys.Delete(index);
  EXPECT_EQ(keys.Count(), 1);
  EXPECT_EQ(system.registered.size(), 1u);
}

TEST_F(CoolKeysTest, DeleteMovesLaterEntriesDownAndTheirPressesStillArrive) {
  TCoolKeys keys(system);
  keys.Add(kCtrl, kF1, Recorder(1));
  keys.Add(kCtrl, kF2, Recorder(2));
  keys.Add(kCtrl, kF3, Recorder(3));
  keys.Delete(0);
  ASSERT_EQ(keys.Count(), 2);
  EXPECT_EQ(keys.Entry(0).Key(), kF2);
  EXPECT_EQ(keys.Entry(1).Key(), kF3);
  EXPECT_EQ(system.Holder(kModControl, kF1), nullptr);
  EXPECT_TRUE(system.Press(kModControl, kF3));
  EXPECT_TRUE(system.Press(kModControl, kF2));
  EXPECT_EQ(fired, (std::vector<int>{3, 2}));
}

TEST_F(CoolKeysTest, PressWithAnOldIdentifierDoesNothingAfterReAdd) {
  TCoolKeys keys(system);
  keys.Add(kCtrl, kF1, Recorder(1));
  keys.Delete(0);
  keys.Add(kCtrl, kF1, Recorder(2));
  system.Post(keys.Wnd(), 123);  // queued before the delete
  EXPECT_TRUE(fired.empty());
  system.Post(keys.Wnd(), 124);
  EXPECT_EQ(fired, (std::vector<int>{2}));
}

TEST_F(CoolKeysTest, WndProcKeepsZeroForHotKeyAndPassesOtherMessagesToTheDefault) {
  TCoolKeys keys(system);
  keys.Add(kCtrl, kF1, Recorder(1));
  platform::WindowMessage hotkey{platform::kWmHotKey, 123, 0x700002, 0};
  system.Send(keys.Wnd(), hotkey);
  EXPECT_EQ(hotkey.result, 0);
  EXPECT_EQ(fired, (std::vector<int>{1}));
  platform::WindowMessage other{0x0010, 0, 0, 0};
  system.Send(keys.Wnd(), other);
  EXPECT_EQ(other.result, 0x0010 * 10 + 7);
}

TEST_F(CoolKeysTest, DestructionDestroysTheWindowThenUnregistersOldestFirst) {
  {
    TCoolKeys keys(system);
    for (std::uint32_t key : {kF1, kF2, kF3}) keys.Add(kCtrl, key, Recorder(1));
    system.events.clear();
  }
  EXPECT_EQ(system.events, (std::vector<std::string>{"destroy window", "unregister 123",
                                                     "unregister 124", "unregister 125"}));
  EXPECT_TRUE(system.registered.empty());
}

TEST_F(CoolKeysTest, CounterAtMaximumRaisesOverflowAndLeavesTheListAlone) {
  TCoolKeys keys(system);
  keys.Add(kCtrl, kF1, Recorder(1));
  HotKeyIdCounter = std::numeric_limits<std::int32_t>::max();
  system.events.clear();
  try {
    keys.Add(kCtrl, kF2, Recorder(2));
    FAIL() << "no error";
  } catch (const IntegerOverflowError& e) {
    EXPECT_STREQ(e.what(), "Integer overflow");
  }
  EXPECT_EQ(HotKeyIdCounter, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(keys.Count(), 1);
  EXPECT_TRUE(system.events.empty());  // nothing registered, nothing undone
}

// The identifiers the registry hands out after nine digits, and after the
// counter wraps, no longer ascend as texts; presses must reach them anyway.
TEST_F(CoolKeysTest, PressReachesEntriesWhoseTextsNoLongerAscend) {
  TCoolKeys keys(system);
  struct Start { std::int32_t counter; std::uint32_t key; };
  const Start starts[] = {{99999999, kF1}, {100000000, kF2},
                          {std::numeric_limits<std::int32_t>::max() - 1, kF3}};
  int tag = 0;
  for (const Start s : starts) {
    HotKeyIdCounter = s.counter;
    keys.Add(kCtrl, s.key, Recorder(++tag));
  }
  HotKeyIdCounter = std::numeric_limits<std::int32_t>::min();
  keys.Add(kCtrl | kShiftBit, kF1, Recorder(++tag));
  ASSERT_EQ(keys.Count(), 4);
  EXPECT_EQ(keys.Text(3), "-2147483648");
  for (auto [mods, key] : {std::pair{kModControl | kModShift, kF1}, {kModControl, kF3},
                           {kModControl, kF2}, {kModControl, kF1}})
    EXPECT_TRUE(system.Press(mods, key));
  EXPECT_EQ(fired, (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(CoolKeysTest, CallbackMayDeleteItsOwnEntryAndAddAnother) {
  TCoolKeys keys(system);
  int runs = 0;
  keys.Add(kCtrl, kF1, [&] {
    ++runs;
    keys.Delete(0);  // destroys the entry whose callback is running
    keys.Add(kCtrl | kShiftBit, kF2, Recorder(2));
  });
  EXPECT_TRUE(system.Press(kModControl, kF1));
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(keys.Count(), 1);
  EXPECT_EQ(keys.Entry(0).Id(), 124);
  EXPECT_FALSE(system.Press(kModControl, kF1));
  EXPECT_TRUE(system.Press(kModControl | kModShift, kF2));
  EXPECT_EQ(fired, (std::vector<int>{2}));
}

TEST_F(CoolKeysTest, EmptyCallbackIsRejectedBeforeAnIdIsTaken) {
  TCoolKeys keys(system);
  EXPECT_THROW(keys.Add(kCtrl, kF1, THotKeyEvent{}), std::invalid_argument);
  EXPECT_EQ(HotKeyIdCounter, 123);
}

}  // namespace
}  // namespace vistrel
