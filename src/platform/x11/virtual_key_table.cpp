#include "platform/x11/virtual_key_table.h"

#include <X11/keysym.h>
#include <X11/XF86keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vistrel::x11 {
namespace {

struct KeyPair {
  std::uint32_t virtualKey;
  KeySym keySym;
};

// Ranges whose codes and keysyms both count up one by one.
struct KeyRange {
  std::uint32_t firstVirtualKey;
  std::uint32_t lastVirtualKey;
  KeySym firstKeySym;
};

constexpr std::array kRanges{
    KeyRange{'0', '9', XK_0},
    KeyRange{'A', 'Z', XK_a},
    KeyRange{0x60, 0x69, XK_KP_0},  // VK_NUMPAD0 .. VK_NUMPAD9
    KeyRange{0x70, 0x87, XK_F1},    // VK_F1 .. VK_F24
};

// Sorted by virtual-key code. Lock keys and the Shift/Ctrl/Alt/Win keys are
// left out: X treats them as modifiers, and a grab on one would take it from
// every other program.
constexpr std::array kSingles{
    KeyPair{0x08, XK_BackSpace},             // VK_BACK
    KeyPair{0x09, XK_Tab},                   // VK_TAB
    KeyPair{0x0C, XK_Clear},                 // VK_CLEAR
    KeyPair{0x0D, XK_Return},                // VK_RETURN
    KeyPair{0x13, XK_Pause},                 // VK_PAUSE
    KeyPair{0x1B, XK_Escape},                // VK_ESCAPE
    KeyPair{0x20, XK_space},                 // VK_SPACE
    KeyPair{0x21, XK_Prior},                 // VK_PRIOR (Page Up)
    KeyPair{0x22, XK_Next},                  // VK_NEXT (Page Down)
    KeyPair{0x23, XK_End},                   // VK_END
    KeyPair{0x24, XK_Home},                  // VK_HOME
    KeyPair{0x25, XK_Left},                  // VK_LEFT
    KeyPair{0x26, XK_Up},                    // VK_UP
    KeyPair{0x27, XK_Right},                 // VK_RIGHT
    KeyPair{0x28, XK_Down},                  // VK_DOWN
    KeyPair{0x29, XK_Select},                // VK_SELECT
    KeyPair{0x2B, XK_Execute},               // VK_EXECUTE
    KeyPair{0x2C, XK_Print},                 // VK_SNAPSHOT (Print Screen)
    KeyPair{0x2D, XK_Insert},                // VK_INSERT
    KeyPair{0x2E, XK_Delete},                // VK_DELETE
    KeyPair{0x2F, XK_Help},                  // VK_HELP
    KeyPair{0x5D, XK_Menu},                  // VK_APPS
    KeyPair{0x5F, XF86XK_Sleep},             // VK_SLEEP
    KeyPair{0x6A, XK_KP_Multiply},           // VK_MULTIPLY
    KeyPair{0x6B, XK_KP_Add},                // VK_ADD
    KeyPair{0x6C, XK_KP_Separator},          // VK_SEPARATOR
    KeyPair{0x6D, XK_KP_Subtract},           // VK_SUBTRACT
    KeyPair{0x6E, XK_KP_Decimal},            // VK_DECIMAL
    KeyPair{0x6F, XK_KP_Divide},             // VK_DIVIDE
    KeyPair{0xA6, XF86XK_Back},              // VK_BROWSER_BACK
    KeyPair{0xA7, XF86XK_Forward},           // VK_BROWSER_FORWARD
    KeyPair{0xA8, XF86XK_Refresh},           // VK_BROWSER_REFRESH
    KeyPair{0xA9, XF86XK_Stop},              // VK_BROWSER_STOP
    KeyPair{0xAA, XF86XK_Search},            // VK_BROWSER_SEARCH
    KeyPair{0xAB, XF86XK_Favorites},         // VK_BROWSER_FAVORITES
    KeyPair{0xAC, XF86XK_HomePage},          // VK_BROWSER_HOME
    KeyPair{0xAD, XF86XK_AudioMute},         // VK_VOLUME_MUTE
    KeyPair{0xAE, XF86XK_AudioLowerVolume},  // VK_VOLUME_DOWN
    KeyPair{0xAF, XF86XK_AudioRaiseVolume},  // VK_VOLUME_UP
    KeyPair{0xB0, XF86XK_AudioNext},         // VK_MEDIA_NEXT_TRACK
    KeyPair{0xB1, XF86XK_AudioPrev},         // VK_MEDIA_PREV_TRACK
    KeyPair{0xB2, XF86XK_AudioStop},         // VK_MEDIA_STOP
    KeyPair{0xB3, XF86XK_AudioPlay},         // VK_MEDIA_PLAY_PAUSE
    KeyPair{0xB4, XF86XK_Mail},              // VK_LAUNCH_MAIL
    KeyPair{0xB5, XF86XK_AudioMedia},        // VK_LAUNCH_MEDIA_SELECT
    KeyPair{0xB6, XF86XK_Launch0},           // VK_LAUNCH_APP1
    KeyPair{0xB7, XF86XK_Launch1},           // VK_LAUNCH_APP2
    KeyPair{0xBA, XK_semicolon},             // VK_OEM_1
    KeyPair{0xBB, XK_equal},                 // VK_OEM_PLUS
    KeyPair{0xBC, XK_comma},                 // VK_OEM_COMMA
    KeyPair{0xBD, XK_minus},                 // VK_OEM_MINUS
    KeyPair{0xBE, XK_period},                // VK_OEM_PERIOD
    KeyPair{0xBF, XK_slash},                 // VK_OEM_2
    KeyPair{0xC0, XK_grave},                 // VK_OEM_3
    KeyPair{0xDB, XK_bracketleft},           // VK_OEM_4
    KeyPair{0xDC, XK_backslash},             // VK_OEM_5
    KeyPair{0xDD, XK_bracketright},          // VK_OEM_6
    KeyPair{0xDE, XK_apostrophe},            // VK_OEM_7
    KeyPair{0xE2, XK_less},                  // VK_OEM_102 (the extra key of ISO keyboards)
};

constexpr bool SortedByVirtualKey() {
  for (std::size_t i = 1; i < kSingles.size(); ++i)
    if (kSingles[i - 1].virtualKey >= kSingles[i].virtualKey) return false;
  return true;
}
static_assert(SortedByVirtualKey(), "the look-up is a binary search");

}  // namespace

KeySym KeySymForVirtualKey(std::uint32_t virtualKey) {
  for (const KeyRange& range : kRanges)
    if (virtualKey >= range.firstVirtualKey && virtualKey <= range.lastVirtualKey)
      return range.firstKeySym + (virtualKey - range.firstVirtualKey);
  const auto it = std::lower_bound(
      kSingles.begin(), kSingles.end(), virtualKey,
      [](const KeyPair& pair, std::uint32_t key) { return pair.virtualKey < key; });
  return it != kSingles.end() && it->virtualKey == virtualKey ? it->keySym : NoSymbol;
}

}  // namespace vistrel::x11
