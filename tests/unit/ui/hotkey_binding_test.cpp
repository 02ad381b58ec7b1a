#include "ui/hotkey_binding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_hotkey_platform.h"
#include "support/errors.h"

namespace vistrel::ui {
namespace {

using platform::kModAlt;
using platform::kModControl;
using platform::kModShift;

constexpr std::uint32_t kF1 = 0x70;
constexpr std::uint32_t kF2 = 0x71;
constexpr std::uint32_t kF5 = 0x74;
constexpr std::uint32_t kF8 = 0x77;
constexpr TShortCut kCtrlF1 = scCtrl | kF1;
constexpr TShortCut kCtrlShiftF5 = scCtrl | scShift | kF5;
constexpr TShortCut kCtrlF8 = scCtrl | kF8;

// The field holds what was last typed or set, like the control.
class FakeField final : public HotKeyField {
 public:
  explicit FakeField(TShortCut value) : value(value) {}
  TShortCut HotKey() const override { return value; }
  void SetHotKey(TShortCut shortCut) override { value = shortCut; }
  TShortCut value;
};

class CaptureHotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { HotKeyIdCounter = kFirstHotKeyId; }

  // The error's message, or "" when the call raised none.
  template <typename Call>
  std::string Raised(Call call) {
    try {
      call();
    } catch (const Error& e) {
      return e.what();
    }
    return {};
  }

  // Presses the combination as a user would; true when a capture ran.
  bool Captures(std::uint32_t modifiers, std::uint32_t key) {
    const int before = captures;
    system.Press(modifiers, key);
    return captures == before + 1;
  }

  testing::FakeHotKeyPlatform system;
  TCoolKeys coolKeys{system};
  FakeField field{kCtrlF1};
  int captures = 0;
  CaptureHotKey hotKey{coolKeys, field, [this] { ++captures; }};
};

TEST_F(CaptureHotKeyTest, StartUpRegistersTheFieldsCombinationForTheCapture) {
  EXPECT_EQ(Raised([&] { hotKey.Register(); }), "");
  EXPECT_EQ(coolKeys.Count(), 1);
  EXPECT_TRUE(Captures(kModControl, kF1));
  EXPECT_EQ(hotKey.Active(), kCtrlF1);
  EXPECT_EQ(field.value, kCtrlF1);
}

TEST_F(CaptureHotKeyTest, StartUpRefusalNamesTheCombinationAndTheFieldShowsNoneActive) {
  system.HoldElsewhere(kModControl, kF1);
  EXPECT_EQ(Raised([&] { hotKey.Register(); }), "ホットキー Ctrl + F1 を登録できません");
  EXPECT_EQ(coolKeys.Count(), 0);
  EXPECT_EQ(hotKey.Active(), 0);
  EXPECT_EQ(field.value, 0);
}

TEST_F(CaptureHotKeyTest, ChangeMovesTheHotKeyToTheFieldsCombination) {
  hotKey.Register();
  field.value = kCtrlF8;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }), "");
  EXPECT_EQ(coolKeys.Count(), 1);
  EXPECT_TRUE(Captures(kModControl, kF8));
  EXPECT_FALSE(Captures(kModControl, kF1));
  EXPECT_EQ(field.value, kCtrlF8);
}

TEST_F(CaptureHotKeyTest, RefusedChangeKeepsThePreviousHotKeyWorkingAndTheFieldShowsIt) {
  hotKey.Register();
  system.HoldElsewhere(kModControl | kModShift, kF5);
  field.value = kCtrlShiftF5;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }), "ホットキー Ctrl + Shift + F5 を登録できません");
  EXPECT_EQ(coolKeys.Count(), 1);
  EXPECT_TRUE(Captures(kModControl, kF1));
  EXPECT_EQ(hotKey.Active(), kCtrlF1);
  EXPECT_EQ(field.value, kCtrlF1);
  // The old entry was deleted and its combination added anew, as ever.
  EXPECT_EQ(coolKeys.Entry(0).Id(), kFirstHotKeyId + 2);
}

TEST_F(CaptureHotKeyTest, WhenThePreviousIsRefusedTooTheErrorNamesBothAndTheFieldIsEmpty) {
  hotKey.Register();
  system.refuseAll = true;  // something now takes every combination
  field.value = kCtrlShiftF5;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }),
            "ホットキー Ctrl + Shift + F5 を登録できません.\nホットキー Ctrl + F1 を登録できません");
  EXPECT_EQ(coolKeys.Count(), 0);
  EXPECT_EQ(hotKey.Active(), 0);
  EXPECT_EQ(field.value, 0);
}

TEST_F(CaptureHotKeyTest, ChangingToTheActiveCombinationKeepsItWorking) {
  hotKey.Register();
  for (int click = 0; click < 2; ++click) {
    EXPECT_EQ(Raised([&] { hotKey.Change(); }), "") << click;
    EXPECT_EQ(coolKeys.Count(), 1) << click;
    EXPECT_TRUE(Captures(kModControl, kF1)) << click;
    EXPECT_EQ(field.value, kCtrlF1) << click;
  }
}

TEST_F(CaptureHotKeyTest, AfterAStartUpRefusalAChangeNamesOnlyTheNewCombinationAndALaterOneWorks) {
  system.HoldElsewhere(kModControl, kF1);
  Raised([&] { hotKey.Register(); });
  system.HoldElsewhere(kModControl, kF2);
  field.value = scCtrl | kF2;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }), "ホットキー Ctrl + F2 を登録できません");
  EXPECT_EQ(coolKeys.Count(), 0);
  EXPECT_EQ(field.value, 0);

  field.value = kCtrlF8;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }), "");
  EXPECT_TRUE(Captures(kModControl, kF8));
}

TEST_F(CaptureHotKeyTest, AnEmptyFieldTurnsTheHotKeyOffWithoutAnError) {
  hotKey.Register();
  field.value = 0;
  EXPECT_EQ(Raised([&] { hotKey.Change(); }), "");
  EXPECT_EQ(coolKeys.Count(), 0);
  EXPECT_FALSE(Captures(kModControl, kF1));
  EXPECT_EQ(hotKey.Active(), 0);
}

TEST(LostHotKeysText, NamesEachCombinationAsTheFieldWritesItLikeARefusal) {
  struct Case {
    std::vector<platform::LostHotKey> lost;
    std::string text;
  };
  const Case cases[] = {
      {{{kModControl, kF1}}, "ホットキー Ctrl + F1 を登録できません"},
      {{{kModControl | kModShift | kModAlt, kF5}},
       "ホットキー Ctrl + Shift + Alt + F5 を登録できません"},
      {{{kModControl, kF1}, {kModAlt, 'A'}},
       "ホットキー Ctrl + F1 を登録できません.\nホットキー Alt + A を登録できません"},
  };
  for (const Case& c : cases) EXPECT_EQ(LostHotKeysText(platform::HotKeysLost(c.lost)), c.text);
}

// What the change button chose, kept in memory for the next run.
class FakeMemory final : public HotKeyMemory {
 public:
  std::optional<TShortCut> Recall() override { return kept; }
  void Keep(TShortCut shortCut) override {
    kept = shortCut;
    ++writes;
  }
  std::optional<TShortCut> kept;
  int writes = 0;
};

// Where the hotkey starts: the command line's combination, else the one kept
// from the last run, else the form's own; a change that takes is kept, a
// refused one is not.
TEST_F(CaptureHotKeyTest, StartsFromTheCommandLineElseWhatWasKeptAndKeepsEveryChangeThatTakes) {
  struct Case {
    const char* name;
    std::optional<TShortCut> chosen;
    std::optional<TShortCut> kept;
    TShortCut starts;
  };
  const Case cases[] = {
      {"nothing kept: the form's Ctrl+F1", std::nullopt, std::nullopt, kCtrlF1},
      {"kept from the last run", std::nullopt, kCtrlShiftF5, kCtrlShiftF5},
      {"kept as off", std::nullopt, TShortCut{0}, 0},
      {"the command line wins", kCtrlF8, kCtrlShiftF5, kCtrlF8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeHotKeyPlatform system;
    TCoolKeys registry{system};
    FakeField startField{kCtrlF1};
    FakeMemory memory;
    memory.kept = c.kept;
    CaptureHotKey startHotKey{registry, startField, [] {}, HotKeyStart{c.chosen, &memory}};
    startHotKey.Register();
    EXPECT_EQ(startHotKey.Active(), c.starts);
    EXPECT_EQ(startField.value, c.starts);
    EXPECT_EQ(memory.writes, 0) << "starting keeps nothing";
  }

  FakeMemory memory;
  CaptureHotKey kept{coolKeys, field, [this] { ++captures; }, HotKeyStart{std::nullopt, &memory}};
  kept.Register();
  field.value = kCtrlF8;
  kept.Change();
  EXPECT_EQ(memory.kept, kCtrlF8);
  system.HoldElsewhere(kModControl | kModShift, kF5);
  field.value = kCtrlShiftF5;
  EXPECT_NE(Raised([&] { kept.Change(); }), "");
  EXPECT_EQ(memory.kept, kCtrlF8) << "a refused combination is not kept";
  field.value = 0;
  kept.Change();
  EXPECT_EQ(memory.kept, TShortCut{0}) << "an empty field is kept as off";
}

}  // namespace
}  // namespace vistrel::ui
