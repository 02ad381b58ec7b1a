#include "platform/kwin/qt_key_code.h"

#include <gtest/gtest.h>

#include "platform/types.h"

namespace vistrel::kwin {
namespace {

// The codes kglobalaccel keeps, written out: Qt::Key | Qt::KeyboardModifier.
TEST(QtShortcutCode, KeyWithQtsModifierBits) {
  struct Case {
    std::uint32_t modifiers;
    int qtKey;
    int code;
  };
  constexpr int kF1 = 0x01000030, kF5 = 0x01000034, kA = 0x41;
  for (const Case& c : {
           Case{platform::kModControl, kF1, 0x04000000 | kF1},
           Case{platform::kModControl | platform::kModShift, kF5, 0x06000000 | kF5},
           Case{platform::kModAlt, kA, 0x08000000 | kA},
           Case{platform::kModControl | platform::kModShift | platform::kModAlt, kA, 0x0E000000 | kA},
           Case{0, kF5, kF5},
           // No key, or a modifier flag Qt has no bit for here (MOD_WIN).
           Case{platform::kModControl, 0, 0},
           Case{platform::kModControl | 8, kF1, 0},
       }) {
    EXPECT_EQ(QtShortcutCode(c.modifiers, c.qtKey), c.code) << c.modifiers << " " << c.qtKey;
  }
}

}  // namespace
}  // namespace vistrel::kwin
