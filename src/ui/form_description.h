#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/shortcut.h"

namespace vistrel {

enum class TAlign { alNone, alTop, alClient };

// The system colours the form names.
enum class TColor { clBtnFace, clWindowText };

inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kShiftJisCharset = 128;

using TFontStyles = std::uint8_t;  // a set of the bits below
inline constexpr TFontStyles fsBold = 0x01;
inline constexpr TFontStyles fsItalic = 0x02;
inline constexpr TFontStyles fsUnderline = 0x04;
inline constexpr TFontStyles fsStrikeOut = 0x08;

struct TFontDescription {
  std::uint8_t charset = kDefaultCharset;
  TColor color = TColor::clWindowText;
  std::int32_t height = 0;  // negative: character height without internal leading
  std::string_view name;    // UTF-8
  TFontStyles style = 0;
};

// One object of a form description with the properties stored for it. A
// property the object does not store keeps the value given here, which is
// what its class starts with. Positions are pixels at pixelsPerInch of the
// form, relative to the parent's client area (the screen for the form).
struct TObjectDescription {
  std::string_view name;
  std::string_view className;
  std::string_view parent;  // empty for the form itself
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string_view caption;  // UTF-8
  TAlign align = TAlign::alNone;
  std::int32_t tabOrder = -1;  // -1 for objects that take no keyboard focus
  std::string_view onCreate;   // handler names, bound by the form's class
  std::string_view onClick;

  // Forms
  TColor color = TColor::clBtnFace;
  TFontDescription font;
  bool oldCreateOrder = false;  // false: OnCreate runs once the form is fully built
  std::int32_t pixelsPerInch = 96;
  std::int32_t textHeight = 13;

  // Hot-key fields
  TShortCut hotKey = 0;
  THKInvalidKeys invalidKeys = 0;
  THKModifiers modifiers = 0;
};

using TFormDescription = std::span<const TObjectDescription>;

// The main window: the form first, then each object after its parent.
TFormDescription Form1Description();

// The object of that name; std::out_of_range when there is none.
const TObjectDescription& FindObject(TFormDescription form, std::string_view name);

}  // namespace vistrel
