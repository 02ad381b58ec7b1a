#include "ui/qt/key_table.h"

#include <gtest/gtest.h>

#include <Qt>
#include <vector>

#include "ui/key_names.h"
// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include "platform/x11/virtual_key_table.h"

namespace vistrel::ui {
namespace {

struct Case {
  int qtKey;
  bool keypad;
  std::uint8_t vk;  // Windows' VK_* value
};

// Windows' own codes, written out rather than computed.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases{
      {Qt::Key_A, false, 0x41},          {Qt::Key_Z, false, 0x5A},
      {Qt::Key_0, false, 0x30},          {Qt::Key_9, false, 0x39},
      {Qt::Key_F1, false, 0x70},         {Qt::Key_F12, false, 0x7B},
      {Qt::Key_F24, false, 0x87},        {Qt::Key_Exclam, false, 0x31},   // Shift+1
      {Qt::Key_At, false, 0x32},         {Qt::Key_ParenRight, false, 0x30},
      {Qt::Key_Space, false, 0x20},      {Qt::Key_Return, false, 0x0D},
      {Qt::Key_Escape, false, 0x1B},     {Qt::Key_Tab, false, 0x09},
      {Qt::Key_Backtab, false, 0x09},    {Qt::Key_Backspace, false, 0x08},
      {Qt::Key_Delete, false, 0x2E},     {Qt::Key_Insert, false, 0x2D},
      {Qt::Key_Home, false, 0x24},       {Qt::Key_End, false, 0x23},
      {Qt::Key_PageUp, false, 0x21},     {Qt::Key_PageDown, false, 0x22},
      {Qt::Key_Left, false, 0x25},       {Qt::Key_Up, false, 0x26},
      {Qt::Key_Right, false, 0x27},      {Qt::Key_Down, false, 0x28},
      {Qt::Key_Print, false, 0x2C},      {Qt::Key_Pause, false, 0x13},
      {Qt::Key_ScrollLock, false, 0x91}, {Qt::Key_NumLock, false, 0x90},
      {Qt::Key_Menu, false, 0x5D},       {Qt::Key_Shift, false, 0x10},
      {Qt::Key_Control, false, 0x11},    {Qt::Key_Alt, false, 0x12},
      {Qt::Key_Semicolon, false, 0xBA},  {Qt::Key_Colon, false, 0xBA},
      {Qt::Key_Equal, false, 0xBB},      {Qt::Key_Plus, false, 0xBB},
      {Qt::Key_Comma, false, 0xBC},      {Qt::Key_Minus, false, 0xBD},
      {Qt::Key_Period, false, 0xBE},     {Qt::Key_Slash, false, 0xBF},
      {Qt::Key_QuoteLeft, false, 0xC0},  {Qt::Key_AsciiTilde, false, 0xC0},
      {Qt::Key_BracketLeft, false, 0xDB},{Qt::Key_Backslash, false, 0xDC},
      {Qt::Key_BracketRight, false, 0xDD},{Qt::Key_Apostrophe, false, 0xDE},
      {Qt::Key_QuoteDbl, false, 0xDE},
      // The keypad with Num Lock on has keys of its own.
      {Qt::Key_0, true, 0x60},           {Qt::Key_7, true, 0x67},
      {Qt::Key_Asterisk, true, 0x6A},    {Qt::Key_Plus, true, 0x6B},
      {Qt::Key_Minus, true, 0x6D},       {Qt::Key_Period, true, 0x6E},
      {Qt::Key_Slash, true, 0x6F},       {Qt::Key_Enter, true, 0x0D},
      // ...and with Num Lock off it gives the navigation keys.
      {Qt::Key_Home, true, 0x24},        {Qt::Key_Clear, true, 0x0C},
      // Keys the field does not take.
      {Qt::Key_Meta, false, 0},          {Qt::Key_CapsLock, false, 0x14},
      {Qt::Key_unknown, false, 0},       {Qt::Key_Adiaeresis, false, 0},
  };
  return cases;
}

TEST(VirtualKeyOfQtKey, GivesTheWindowsCodeOfTheKeyNotOfTheCharacter) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(VirtualKeyOfQtKey(c.qtKey, c.keypad), c.vk)
        << std::hex << "Qt key 0x" << c.qtKey << (c.keypad ? " on the keypad" : "");
  }
}

// A key the field takes is written with a name and can be grabbed on X, so
// what the user types can also be registered.
TEST(VirtualKeyOfQtKey, EveryKeyTheFieldTakesHasANameAndAnXKey) {
  for (const Case& c : Cases()) {
    const std::uint8_t vk = VirtualKeyOfQtKey(c.qtKey, c.keypad);
    const bool taken = vk != 0 && vk != kVkShift && vk != kVkControl && vk != kVkMenu && vk != kVkBack &&
                       vk != kVkDelete && vk != 0x09 && vk != 0x0D && vk != 0x1B && vk != 0x20;
    if (!taken) continue;
    EXPECT_NE(VirtualKeyText(vk).front(), '<') << std::hex << "VK 0x" << int{vk};
    if (vk == 0x14 || vk == 0x90 || vk == 0x91) continue;  // lock keys: modifiers to X
    EXPECT_NE(x11::KeySymForVirtualKey(vk), static_cast<KeySym>(NoSymbol)) << std::hex << "VK 0x" << int{vk};
  }
}

// kglobalaccel keeps keys as Qt's codes: every key the field takes names a
// Qt key that the field reads back as the same key, the unshifted symbol
// ("1", not "!"), the keypad's digits as plain ones.
TEST(QtKeyOfVirtualKey, NamesTheKeyTheFieldReadsBack) {
  for (const Case& c : Cases()) {
    if (c.vk == 0) continue;
    const int qtKey = QtKeyOfVirtualKey(c.vk);
    EXPECT_NE(qtKey, 0) << std::hex << "VK 0x" << int{c.vk};
    const bool keypad = c.vk >= 0x60 && c.vk <= 0x6F;
    EXPECT_EQ(VirtualKeyOfQtKey(qtKey, keypad), c.vk) << std::hex << "VK 0x" << int{c.vk};
  }
  struct Written {
    std::uint32_t vk;
    int qtKey;
  };
  for (const Written& w : {Written{0x31, Qt::Key_1}, Written{0xBA, Qt::Key_Semicolon}, Written{0x70, Qt::Key_F1},
                           Written{0x41, Qt::Key_A}, Written{0x2C, Qt::Key_Print}, Written{0x07, 0}}) {
    EXPECT_EQ(QtKeyOfVirtualKey(w.vk), w.qtKey) << std::hex << "VK 0x" << w.vk;
  }
}

}  // namespace
}  // namespace vistrel::ui
