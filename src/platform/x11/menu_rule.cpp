#include "platform/x11/menu_rule.h"

#include <algorithm>

namespace vistrel::x11 {

WindowType WindowTypeNamed(std::string_view name) {
  constexpr std::string_view kPrefix = "_NET_WM_WINDOW_TYPE_";
  if (name.substr(0, kPrefix.size()) != kPrefix) return WindowType::kOther;
  const std::string_view kind = name.substr(kPrefix.size());
  if (kind == "POPUP_MENU" || kind == "DROPDOWN_MENU" || kind == "COMBO" || kind == "MENU")
    return WindowType::kMenu;
  if (kind == "NORMAL") return WindowType::kNormal;
  if (kind == "DIALOG") return WindowType::kDialog;
  return WindowType::kOther;
}

bool IsMenuWindow(const WindowTraits& traits) {
  if (!traits.mapped) return false;
  const auto has = [&](WindowType type) {
    return std::find(traits.types.begin(), traits.types.end(), type) != traits.types.end();
  };
  if (has(WindowType::kMenu)) return true;
  return traits.overrideRedirect && traits.saveUnder && !has(WindowType::kOther);
}

}  // namespace vistrel::x11
