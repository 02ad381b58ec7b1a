#include "ui/shortcut.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/key_names.h"

namespace vistrel {
namespace {

constexpr TShiftState kShift = kShiftBit;
constexpr TShiftState kAlt = kAltBit;
constexpr TShiftState kCtrl = kCtrlBit;

TEST(ShortCutToKey, SplitsKeyAndEachModifier) {
  struct Case { TShortCut shortCut; KeyAndShift expected; };
  for (const Case c : {
           Case{0x4070, {0x70, kCtrl}},                        // Ctrl+F1, the stored value
           Case{0xE07B, {0x7B, kShift | kAlt | kCtrl}},        // Ctrl+Shift+Alt+F12
           Case{0x0000, {0x00, 0}},                            // an empty field
           Case{0x2074, {0x74, kShift}},
           Case{0x8041, {0x41, kAlt}},
           Case{0x1FFF, {0x1FFF, 0}},                          // every key bit kept
       }) {
    EXPECT_EQ(ShortCutToKey(c.shortCut), c.expected) << std::hex << c.shortCut;
  }
}

TEST(ShortCutText, WritesCtrlShiftAltThenTheKeyJoinedByPlus) {
  struct Case { TShortCut shortCut; const char* text; };
  for (const Case c : {
           Case{0x4070, "Ctrl + F1"},
           Case{0x6074, "Ctrl + Shift + F5"},
           Case{0xE07B, "Ctrl + Shift + Alt + F12"},
           Case{0xA041, "Shift + Alt + A"},
           Case{0x8030, "Alt + 0"},
           Case{0x4087, "Ctrl + F24"},
           Case{0x4060, "Ctrl + Num 0"},
           Case{0x406A, "Ctrl + Num *"},
           Case{0x406F, "Ctrl + Num /"},
           Case{0x402E, "Ctrl + Delete"},
           Case{0x4021, "Ctrl + Page Up"},
           Case{0x4028, "Ctrl + Down"},
           Case{0x4020, "Ctrl + Space"},
           Case{0x40BA, "Ctrl + ;"},
           Case{0x40DC, "Ctrl + \\"},
           Case{0x40DE, "Ctrl + '"},
           Case{0x4091, "Ctrl + Scroll Lock"},
           Case{0x40E5, "Ctrl + <E5>"},    // a key with no name: its code
           Case{0x5ABC, "Ctrl + <1ABC>"},  // every key bit kept
           Case{0x0000, ""},               // an empty field
       }) {
    EXPECT_EQ(ShortCutText(c.shortCut), c.text) << std::hex << c.shortCut;
  }
}

TEST(KeyNames, EveryNamedKeyHasOneNonEmptyNameInAscendingCodeOrder) {
  std::set<std::string_view> names;
  int previous = 0;
  for (const KeyName& key : KeyNames()) {
    EXPECT_GT(key.vk, previous) << std::hex << key.vk;
    EXPECT_FALSE(key.name.empty()) << std::hex << key.vk;
    EXPECT_EQ(VirtualKeyText(key.vk), key.name);
    previous = key.vk;
    names.insert(key.name);
  }
  // A-Z, 0-9, F1-F24 and the pad's ten digits at least.
  EXPECT_GE(names.size(), 26u + 10u + 24u + 10u);
}

TEST(FieldValueToShortCut, MapsModifierFlagsAndDropsTheExtendedMark) {
  struct Case { HotKeyFieldValue field; TShortCut expected; };
  for (const Case c : {
           Case{0x0270, 0x4070},   // Ctrl+F1
           Case{0x077B, 0xE07B},   // Ctrl+Shift+Alt+F12
           Case{0x0000, 0x0000},   // empty
           Case{0x0A2E, 0x402E},   // Ctrl+Delete with the extended mark
           Case{0x022E, 0x402E},   // the same key without it
           Case{0x0174, 0x2074},   // Shift+F5
           Case{0x0474, 0x8074},   // Alt+F5
       }) {
    EXPECT_EQ(FieldValueToShortCut(c.field), c.expected) << std::hex << c.field;
  }
}

TEST(ShortCutToFieldValue, IsTheInverseForKeysTheFieldHolds) {
  for (const TShortCut s : {TShortCut{0x4070}, TShortCut{0xE07B}, TShortCut{0}, TShortCut{0x2074},
                            TShortCut{0x8041}}) {
    EXPECT_EQ(FieldValueToShortCut(ShortCutToFieldValue(s)), s) << std::hex << s;
  }
  EXPECT_EQ(ShortCutToFieldValue(0x4070), 0x0270);
}

TEST(ApplyHotKeyRule, AddsCtrlToABareKeyOrShiftAloneAndKeepsTheRest) {
  const THKInvalidKeys invalid = hcNone | hcShift;
  const THKModifiers add = hkCtrl;
  struct Case { HotKeyFieldValue typed; HotKeyFieldValue shown; };
  for (const Case c : {
           Case{0x0074, 0x0274},   // F5 -> Ctrl+F5
           Case{0x0174, 0x0374},   // Shift+F5 -> Ctrl+Shift+F5
           Case{0x0474, 0x0474},   // Alt+F5 stays
           Case{0x0674, 0x0674},   // Ctrl+Alt+F5 stays
           Case{0x0274, 0x0274},   // Ctrl+F5 stays
           Case{0x0374, 0x0374},   // Ctrl+Shift+F5 stays
           Case{0x0574, 0x0574},   // Shift+Alt+F5 stays
           Case{0x082E, 0x0A2E},   // extended Delete alone: Ctrl added, mark kept
           Case{0x0100, 0x0100},   // Shift held, no key yet: shown as held
           Case{0x0000, 0x0000},   // empty
       }) {
    EXPECT_EQ(ApplyHotKeyRule(c.typed, invalid, add), c.shown) << std::hex << c.typed;
  }
}

TEST(ApplyHotKeyRule, FollowsWhicheverSetsTheFieldIsGiven) {
  // Alt alone invalid, Shift+Alt added: Alt+F5 -> Shift+Alt+F5, F5 untouched.
  EXPECT_EQ(ApplyHotKeyRule(0x0474, hcAlt, hkShift | hkAlt), 0x0574);
  EXPECT_EQ(ApplyHotKeyRule(0x0074, hcAlt, hkShift | hkAlt), 0x0074);
  EXPECT_EQ(ApplyHotKeyRule(0x0674, hcCtrlAlt, hkShift), 0x0774);
  EXPECT_EQ(ApplyHotKeyRule(0x0774, hcShiftCtrlAlt, 0), 0x0774);
}

// Every combination the field writes reads back as itself, in any case and
// spacing; what names no combination gives nothing.
TEST(ParseShortCutText, ReadsWhatTheFieldWritesAndNothingElse) {
  for (const KeyName& key : KeyNames()) {
    if (key.vk >= 0x10 && key.vk <= 0x12) continue;
    if (key.vk == 0x0C) continue;  // "Num 5" names the pad's own 5, 0x65
    for (const TShortCut modifiers : {TShortCut{0}, scCtrl, TShortCut(scCtrl | scShift | scAlt), scAlt}) {
      const TShortCut shortCut = static_cast<TShortCut>(modifiers | key.vk);
      EXPECT_EQ(ParseShortCutText(ShortCutText(shortCut)), shortCut) << ShortCutText(shortCut);
    }
  }
  EXPECT_EQ(ParseShortCutText("  ctrl+SHIFT +f2 "), TShortCut(scCtrl | scShift | 0x71));
  EXPECT_EQ(ParseShortCutText("Control + Alt + Prnt Scrn"), TShortCut(scCtrl | scAlt | 0x2C));
  for (const char* text : {"", "Ctrl", "Ctrl+", "Ctrl+Ctrl+F2", "Ctrl+Banana", "F25", "Shift", "+", "Meta+F2"})
    EXPECT_EQ(ParseShortCutText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace vistrel
