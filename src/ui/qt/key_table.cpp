#include "ui/qt/key_table.h"

#include <Qt>
#include <array>
#include <utility>

namespace vistrel::ui {
namespace {

struct KeyPair {
  int qt;
  std::uint8_t vk;
};

// Keys away from the keypad whose code is not their Windows code.
constexpr std::array kKeys{
    KeyPair{Qt::Key_Backspace, kVkBack},
    KeyPair{Qt::Key_Tab, 0x09},
    KeyPair{Qt::Key_Backtab, 0x09},
    KeyPair{Qt::Key_Clear, 0x0C},
    KeyPair{Qt::Key_Return, 0x0D},
    KeyPair{Qt::Key_Enter, 0x0D},
    KeyPair{Qt::Key_Shift, kVkShift},
    KeyPair{Qt::Key_Control, kVkControl},
    KeyPair{Qt::Key_Alt, kVkMenu},
    KeyPair{Qt::Key_AltGr, kVkMenu},
    KeyPair{Qt::Key_Pause, 0x13},
    KeyPair{Qt::Key_CapsLock, 0x14},
    KeyPair{Qt::Key_Escape, 0x1B},
    KeyPair{Qt::Key_Space, 0x20},
    KeyPair{Qt::Key_PageUp, 0x21},
    KeyPair{Qt::Key_PageDown, 0x22},
    KeyPair{Qt::Key_End, 0x23},
    KeyPair{Qt::Key_Home, 0x24},
    KeyPair{Qt::Key_Left, 0x25},
    KeyPair{Qt::Key_Up, 0x26},
    KeyPair{Qt::Key_Right, 0x27},
    KeyPair{Qt::Key_Down, 0x28},
    KeyPair{Qt::Key_Select, 0x29},
    KeyPair{Qt::Key_Printer, 0x2A},
    KeyPair{Qt::Key_Execute, 0x2B},
    KeyPair{Qt::Key_Print, 0x2C},
    KeyPair{Qt::Key_SysReq, 0x2C},
    KeyPair{Qt::Key_Insert, 0x2D},
    KeyPair{Qt::Key_Delete, kVkDelete},
    KeyPair{Qt::Key_Help, 0x2F},
    KeyPair{Qt::Key_Menu, 0x5D},
    KeyPair{Qt::Key_Sleep, 0x5F},
    KeyPair{Qt::Key_NumLock, 0x90},
    KeyPair{Qt::Key_ScrollLock, 0x91},
    // Shifted digits of the US layout.
    KeyPair{Qt::Key_ParenRight, 0x30},
    KeyPair{Qt::Key_Exclam, 0x31},
    KeyPair{Qt::Key_At, 0x32},
    KeyPair{Qt::Key_NumberSign, 0x33},
    KeyPair{Qt::Key_Dollar, 0x34},
    KeyPair{Qt::Key_Percent, 0x35},
    KeyPair{Qt::Key_AsciiCircum, 0x36},
    KeyPair{Qt::Key_Ampersand, 0x37},
    KeyPair{Qt::Key_Asterisk, 0x38},
    KeyPair{Qt::Key_ParenLeft, 0x39},
    // The punctuation keys (VK_OEM_*), plain and shifted.
    KeyPair{Qt::Key_Semicolon, 0xBA},
    KeyPair{Qt::Key_Colon, 0xBA},
    KeyPair{Qt::Key_Equal, 0xBB},
    KeyPair{Qt::Key_Plus, 0xBB},
    KeyPair{Qt::Key_Comma, 0xBC},
    KeyPair{Qt::Key_Less, 0xBC},
    KeyPair{Qt::Key_Minus, 0xBD},
    KeyPair{Qt::Key_Underscore, 0xBD},
    KeyPair{Qt::Key_Period, 0xBE},
    KeyPair{Qt::Key_Greater, 0xBE},
    KeyPair{Qt::Key_Slash, 0xBF},
    KeyPair{Qt::Key_Question, 0xBF},
    KeyPair{Qt::Key_QuoteLeft, 0xC0},
    KeyPair{Qt::Key_AsciiTilde, 0xC0},
    KeyPair{Qt::Key_BracketLeft, 0xDB},
    KeyPair{Qt::Key_BraceLeft, 0xDB},
    KeyPair{Qt::Key_Backslash, 0xDC},
    KeyPair{Qt::Key_Bar, 0xDC},
    KeyPair{Qt::Key_BracketRight, 0xDD},
    KeyPair{Qt::Key_BraceRight, 0xDD},
    KeyPair{Qt::Key_Apostrophe, 0xDE},
    KeyPair{Qt::Key_QuoteDbl, 0xDE},
};

// On the keypad (Num Lock on) the digits and operators have keys of their
// own; with Num Lock off Qt reports the navigation keys, taken above.
constexpr std::array kKeypadKeys{
    KeyPair{Qt::Key_Asterisk, 0x6A},
    KeyPair{Qt::Key_Plus, 0x6B},
    KeyPair{Qt::Key_Minus, 0x6D},
    KeyPair{Qt::Key_Period, 0x6E},
    KeyPair{Qt::Key_Comma, 0x6E},  // the decimal key of layouts that write ","
    KeyPair{Qt::Key_Slash, 0x6F},
};

template <std::size_t N>
std::uint8_t Find(const std::array<KeyPair, N>& table, int qtKey) {
  for (const KeyPair& pair : table) {
    if (pair.qt == qtKey) return pair.vk;
  }
  return 0;
}

}  // namespace

std::uint8_t VirtualKeyOfQtKey(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint8_t>(0x60 + (qtKey - Qt::Key_0));
    if (const std::uint8_t vk = Find(kKeypadKeys, qtKey)) return vk;
  }
  // Letters and digits carry their Windows codes already.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<std::uint8_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint8_t>(0x70 + (qtKey - Qt::Key_F1));
  return Find(kKeys, qtKey);
}

int QtKeyOfVirtualKey(std::uint32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return static_cast<int>(virtualKey);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + static_cast<int>(virtualKey - 0x70);
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return Qt::Key_0 + static_cast<int>(virtualKey - 0x60);
  for (const KeyPair& pair : kKeypadKeys) {
    if (pair.vk == virtualKey) return pair.qt;
  }
  // The first pair of a key is its plain symbol: the table lists it before
  // the shifted one.
  for (const KeyPair& pair : kKeys) {
    if (pair.vk == virtualKey && !(pair.vk >= 0x30 && pair.vk <= 0x39)) return pair.qt;
  }
  return 0;
}

}  // namespace vistrel::ui
