#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hotkeys/shift_state.h"

namespace vistrel {

// A key combination as the form keeps it: the virtual key in bits 0-12,
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
using TShortCut = std::uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut kShortCutKeyMask = 0x1FFF;

struct KeyAndShift {
  std::uint16_t key = 0;
  TShiftState shift = 0;
  friend bool operator==(const KeyAndShift&, const KeyAndShift&) = default;
};

// The key and the shift state the hotkey registry takes.
KeyAndShift ShortCutToKey(TShortCut shortCut);

// The combination as the hot-key field writes it: Ctrl, Shift and Alt in
// that order, then the key, each followed by " + " but the last
// ("Ctrl + Shift + F5"). 0 gives "".
std::string ShortCutText(TShortCut shortCut);

// The combination a text names in the field's spelling ("Ctrl + Shift + F2";
// the spaces around "+" may be left out, names are taken in any case, and
// "Control" is Ctrl, as Wine's field writes it). nullopt when it names none:
// an unknown key, a modifier alone or twice, nothing at all.
std::optional<TShortCut> ParseShortCutText(std::string_view text);

// A hotkey as the command line takes it and the kept settings hold it: a
// combination in the field's spelling (ParseShortCutText), or "off" for none
// (0). nullopt when it is neither.
std::optional<TShortCut> ParseHotKeyText(std::string_view text);
// Its spelling there: the field's (ShortCutText), "off" for 0.
std::string HotKeyText(TShortCut shortCut);

// The hot-key control's own value: the virtual key in the low byte, its
// modifier flags in the high byte.
using HotKeyFieldValue = std::uint16_t;

inline constexpr std::uint8_t kFieldShift = 0x01;
inline constexpr std::uint8_t kFieldControl = 0x02;
inline constexpr std::uint8_t kFieldAlt = 0x04;
// Marks keys of the extended keyboard (the cursor block, right-hand keys);
// the combination it names is the same with or without it.
inline constexpr std::uint8_t kFieldExtended = 0x08;

// The extended-key mark is dropped; an empty field (0) gives 0.
TShortCut FieldValueToShortCut(HotKeyFieldValue value);
// Keys above 0xFF do not fit the control and are cut to their low byte.
HotKeyFieldValue ShortCutToFieldValue(TShortCut shortCut);

// Modifier combinations a typed key may come with, one bit each.
enum THKInvalidKey : std::uint8_t {
  hcNone = 0x01,
  hcShift = 0x02,
  hcCtrl = 0x04,
  hcAlt = 0x08,
  hcShiftCtrl = 0x10,
  hcShiftAlt = 0x20,
  hcCtrlAlt = 0x40,
  hcShiftCtrlAlt = 0x80,
};
using THKInvalidKeys = std::uint8_t;  // a set of THKInvalidKey

// Modifiers added to a combination that was typed with an invalid set.
enum THKModifier : std::uint8_t { hkShift = 0x01, hkCtrl = 0x02, hkAlt = 0x04, hkExt = 0x08 };
using THKModifiers = std::uint8_t;  // a set of THKModifier, bits as kField*

// The field's rule for what the user typed: a key typed with one of the
// invalid modifier sets gets the given modifiers added (F5 becomes Ctrl+F5 and
// Shift+F5 becomes Ctrl+Shift+F5 for {hcNone, hcShift} and {hkCtrl}); other
// combinations, and a field holding modifiers without a key, stay as they are.
HotKeyFieldValue ApplyHotKeyRule(HotKeyFieldValue typed, THKInvalidKeys invalidKeys,
                                 THKModifiers modifiers);

// The rule the main window's field keeps: a key alone or with Shift alone
// gets Ctrl.
TShortCut WithTheFieldsRule(TShortCut shortCut);

}  // namespace vistrel
