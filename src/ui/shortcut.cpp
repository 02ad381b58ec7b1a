#include "ui/shortcut.h"

#include <algorithm>
#include <cctype>

#include "ui/key_names.h"

namespace vistrel {

namespace {

std::uint8_t FieldModifiers(HotKeyFieldValue value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t FieldKey(HotKeyFieldValue value) { return static_cast<std::uint8_t>(value & 0xFF); }

HotKeyFieldValue MakeFieldValue(std::uint8_t key, std::uint8_t modifiers) {
  return static_cast<HotKeyFieldValue>((modifiers << 8) | key);
}

// The bit of THKInvalidKey that names exactly this set of Shift, Ctrl and Alt.
THKInvalidKey CombinationOf(std::uint8_t fieldModifiers) {
  const bool shift = fieldModifiers & kFieldShift;
  const bool ctrl = fieldModifiers & kFieldControl;
  const bool alt = fieldModifiers & kFieldAlt;
  if (shift && ctrl && alt) return hcShiftCtrlAlt;
  if (ctrl && alt) return hcCtrlAlt;
  if (shift && alt) return hcShiftAlt;
  if (shift && ctrl) return hcShiftCtrl;
  if (alt) return hcAlt;
  if (ctrl) return hcCtrl;
  if (shift) return hcShift;
  return hcNone;
}

}  // namespace

KeyAndShift ShortCutToKey(TShortCut shortCut) {
  KeyAndShift result;
  result.key = static_cast<std::uint16_t>(shortCut & kShortCutKeyMask);
  if (shortCut & scShift) result.shift |= kShiftBit;
  if (shortCut & scCtrl) result.shift |= kCtrlBit;
  if (shortCut & scAlt) result.shift |= kAltBit;
  return result;
}

std::string ShortCutText(TShortCut shortCut) {
  constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
  std::string text;
  const auto modifier = [&](TShortCut flag, std::uint16_t vk) {
    if (shortCut & flag) text += VirtualKeyText(vk) + " + ";
  };
  modifier(scCtrl, kVkControl);
  modifier(scShift, kVkShift);
  modifier(scAlt, kVkMenu);
  return text + VirtualKeyText(static_cast<std::uint16_t>(shortCut & kShortCutKeyMask));
}

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<TShortCut> ParseShortCutText(std::string_view text) {
  constexpr std::pair<std::string_view, TShortCut> kModifiers[] = {
      {"Ctrl", scCtrl}, {"Control", scCtrl}, {"Shift", scShift}, {"Alt", scAlt}};
  TShortCut modifiers = 0;
  text = Trimmed(text);
  // Modifiers come first, each ended by "+"; the rest is the key's name,
  // which may hold a "+" itself ("Num +").
  for (bool more = true; more;) {
    more = false;
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus == 0) break;
    const std::string_view word = Trimmed(text.substr(0, plus));
    for (const auto& [name, flag] : kModifiers) {
      if (!SameLetters(word, name)) continue;
      if (modifiers & flag) return std::nullopt;
      modifiers |= flag;
      text = Trimmed(text.substr(plus + 1));
      more = true;
      break;
    }
  }
  // "Num 5" names two codes (the pad's 5 with and without Num Lock): the
  // later one, the pad's own, is taken.
  std::optional<TShortCut> found;
  for (const KeyName& key : KeyNames()) {
    // The modifier keys name no combination of their own.
    if (key.vk >= 0x10 && key.vk <= 0x12) continue;
    if (SameLetters(text, key.name)) found = static_cast<TShortCut>(modifiers | key.vk);
  }
  return found;
}

namespace {
constexpr std::string_view kNoHotKey = "off";
}  // namespace

std::optional<TShortCut> ParseHotKeyText(std::string_view text) {
  if (text == kNoHotKey) return TShortCut{0};
  return ParseShortCutText(text);
}

std::string HotKeyText(TShortCut shortCut) { return shortCut == 0 ? std::string(kNoHotKey) : ShortCutText(shortCut); }

TShortCut WithTheFieldsRule(TShortCut shortCut) {
  return FieldValueToShortCut(ApplyHotKeyRule(ShortCutToFieldValue(shortCut), hcNone | hcShift, hkCtrl));
}

TShortCut FieldValueToShortCut(HotKeyFieldValue value) {
  const std::uint8_t modifiers = FieldModifiers(value);
  TShortCut shortCut = FieldKey(value);
  if (modifiers & kFieldShift) shortCut |= scShift;
  if (modifiers & kFieldControl) shortCut |= scCtrl;
  if (modifiers & kFieldAlt) shortCut |= scAlt;
  return shortCut;
}

HotKeyFieldValue ShortCutToFieldValue(TShortCut shortCut) {
  std::uint8_t modifiers = 0;
  if (shortCut & scShift) modifiers |= kFieldShift;
  if (shortCut & scCtrl) modifiers |= kFieldControl;
  if (shortCut & scAlt) modifiers |= kFieldAlt;
  return MakeFieldValue(static_cast<std::uint8_t>(shortCut & 0xFF), modifiers);
}

HotKeyFieldValue ApplyHotKeyRule(HotKeyFieldValue typed, THKInvalidKeys invalidKeys,
                                 THKModifiers modifiers) {
  // While only modifiers are held the field shows them as they are; the rule
  // applies once a key completes the combination.
  if (FieldKey(typed) == 0) return typed;
  const std::uint8_t held = FieldModifiers(typed);
  if (!(invalidKeys & CombinationOf(held))) return typed;
  return MakeFieldValue(FieldKey(typed), static_cast<std::uint8_t>(held | modifiers));
}

}  // namespace vistrel
