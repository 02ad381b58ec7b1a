#include "ui/shortcut.h"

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
