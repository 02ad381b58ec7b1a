/*
 * Combines a Qt key with Qt's modifier bits: Ctrl+F1 becomes Qt::Key_F1 | Qt::ControlModifier.
 */
#include "platform/kwin/qt_key_code.h"

#include <Qt>

#include "platform/types.h"

namespace vistrel::kwin {

int QtShortcutCode(std::uint32_t modifiers, int qtKey) {
  constexpr std::uint32_t kKnown = platform::kModControl | platform::kModShift | platform::kModAlt;
  // An unknown flag refuses the whole combination, since dropping it would yield the code of a
  // different one.
  if (qtKey == 0 || (modifiers & ~kKnown) != 0) return 0;
  int code = qtKey;
  if (modifiers & platform::kModControl) code |= Qt::ControlModifier;
  if (modifiers & platform::kModShift) code |= Qt::ShiftModifier;
  if (modifiers & platform::kModAlt) code |= Qt::AltModifier;
  return code;
}

}  // namespace vistrel::kwin
