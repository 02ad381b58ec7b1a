// GoogleTest before the X headers: their None and Bool macros break it.
#include <gtest/gtest.h>

#include "platform/x11/virtual_key_table.h"

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace vistrel::x11 {
namespace {

// Keysym names come from Xlib's own keysym database, not from our table.
std::string NameOf(KeySym keySym) {
  // Xlib returns null for a keysym it has no name for; the empty string lets callers compare
  // without a null check.
  const char* name = XKeysymToString(keySym);
  return name ? name : "";
}

TEST(VirtualKeyTable, NamesTheKeyOfEveryKindTheHotkeyFieldTakes) {
  struct Case { std::uint32_t virtualKey; const char* keySymName; };
  // Letters and digits are given by their character codes, so 'A' is 0x41, and the expected name
  // is the unshifted keysym, a. Prior and Next are Xlib's names for Page Up and Page Down.
  const Case cases[] = {
      {0x70, "F1"}, {0x7B, "F12"}, {0x7C, "F13"}, {0x87, "F24"},
      {'A', "a"}, {'M', "m"}, {'Z', "z"}, {'0', "0"}, {'9', "9"},
      {0x60, "KP_0"}, {0x65, "KP_5"}, {0x69, "KP_9"},
      {0x6A, "KP_Multiply"}, {0x6B, "KP_Add"}, {0x6C, "KP_Separator"}, {0x6D, "KP_Subtract"},
      {0x6E, "KP_Decimal"}, {0x6F, "KP_Divide"},
      {0x21, "Prior"}, {0x22, "Next"}, {0x23, "End"}, {0x24, "Home"},
      {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"},
      {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2C, "Print"}, {0x13, "Pause"},
      {0x08, "BackSpace"}, {0x09, "Tab"}, {0x0D, "Return"}, {0x1B, "Escape"}, {0x20, "space"},
      {0x5D, "Menu"},
      {0xBA, "semicolon"}, {0xBB, "equal"}, {0xBC, "comma"}, {0xBD, "minus"},
      {0xBE, "period"}, {0xBF, "slash"}, {0xC0, "grave"}, {0xDB, "bracketleft"},
      {0xDC, "backslash"}, {0xDD, "bracketright"}, {0xDE, "apostrophe"}, {0xE2, "less"},
      {0xAD, "XF86AudioMute"}, {0xB3, "XF86AudioPlay"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(KeySymForVirtualKey(c.virtualKey)), c.keySymName)
        << "virtual key 0x" << std::hex << c.virtualKey;
}

TEST(VirtualKeyTable, ModifiersLocksMouseButtonsAndUnassignedCodesHaveNoKeySym) {
  // Several codes sit just past a valid range: 0x3A follows '9' (0x39) and 0x88 follows F24
  // (0x87). 0x170 is F1's 0x70 plus 0x100, so a lookup that kept only the low byte would wrongly
  // find F1.
  const std::uint32_t noKey[] = {
      0x00, 0x01 /* left button */, 0x10 /* Shift */, 0x11 /* Ctrl */, 0x12 /* Alt */,
      0x14 /* Caps Lock */, 0x5B /* left Win */, 0x5C /* right Win */, 0x90 /* Num Lock */,
      0x91 /* Scroll Lock */, 0xA0 /* left Shift */, 0x3A /* unassigned */,
      0x88 /* after F24 */, 0xFF, 0x170 /* beyond a byte */};
  for (const std::uint32_t virtualKey : noKey)
    EXPECT_EQ(KeySymForVirtualKey(virtualKey), static_cast<KeySym>(NoSymbol))
        << "virtual key 0x" << std::hex << virtualKey;
}

TEST(VirtualKeyTable, NoTwoCodesShareAKeySymAndEachKeySymIsKnownToXlib) {
  // Holds the first code seen for each keysym, so that a clash can name both codes.
  std::map<KeySym, std::uint32_t> owner;
  for (std::uint32_t virtualKey = 0; virtualKey < 0x100; ++virtualKey) {
    const KeySym keySym = KeySymForVirtualKey(virtualKey);
    // Codes without a key all give NoSymbol, so from the second one on they would count as
    // duplicates.
    if (keySym == NoSymbol) continue;
    EXPECT_FALSE(NameOf(keySym).empty()) << "virtual key 0x" << std::hex << virtualKey;
    // emplace leaves an existing entry as it is and returns it, so on a clash it->second is the
    // earlier code.
    const auto [it, inserted] = owner.emplace(keySym, virtualKey);
    EXPECT_TRUE(inserted) << "0x" << std::hex << virtualKey << " and 0x" << it->second
                          << " both give " << NameOf(keySym);
  }
}

}  // namespace
}  // namespace vistrel::x11
