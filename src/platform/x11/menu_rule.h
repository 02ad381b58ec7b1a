#pragma once

#include <string_view>
#include <vector>

namespace vistrel::x11 {

// What a _NET_WM_WINDOW_TYPE entry says, as far as telling menus goes.
enum class WindowType {
  kMenu,    // POPUP_MENU, DROPDOWN_MENU, COMBO, MENU
  kNormal,  // NORMAL
  kDialog,  // DIALOG
  kOther,   // TOOLTIP, NOTIFICATION, DND, DOCK, SPLASH, ... or unknown
};

// name: the atom's name, such as "_NET_WM_WINDOW_TYPE_POPUP_MENU".
WindowType WindowTypeNamed(std::string_view name);

// What the menu rule reads of a child of the root.
struct WindowTraits {
  bool mapped = false;
  bool overrideRedirect = false;
  bool saveUnder = false;
  std::vector<WindowType> types;  // _NET_WM_WINDOW_TYPE, in its order; empty when unset
};

// An open menu: mapped, and either typed as a menu (toolkit menus, and the
// window manager's own, which are not override-redirect), or an untyped (or
// only NORMAL/DIALOG) override-redirect window with save-under set, as Xt,
// Motif and Wine menus are. Tooltips, notifications and drag icons are
// override-redirect with save-under too, but carry their own type. Unmapped
// windows are closed menus that toolkits keep at their old places.
bool IsMenuWindow(const WindowTraits& traits);

}  // namespace vistrel::x11
