#pragma once

#include <cstdint>

namespace vistrel::kwin {

// The key code kglobalaccel keeps a combination as (Qt's: the key's Qt::Key
// with Qt's modifier bits), from the hotkey modifier flags and the key's
// Qt::Key; 0 when qtKey is 0 or a modifier flag has no Qt bit.
int QtShortcutCode(std::uint32_t modifiers, int qtKey);

}  // namespace vistrel::kwin
