#include "platform/x11/menu_rule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vistrel::x11 {
namespace {

using enum WindowType;

struct MenuCase {
  std::string name;
  WindowTraits traits;  // mapped, override-redirect, save-under, types
  bool menu;
};

// Cases print as their names in test listings.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuRuleTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuRuleTest, TellsOpenMenusFromOtherWindows) {
  EXPECT_EQ(IsMenuWindow(GetParam().traits), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MenuRuleTest,
    ::testing::Values(
        MenuCase{"Gtk3Menu", {true, true, true, {kMenu}}, true},
        MenuCase{"Qt5Menu", {true, true, true, {kMenu, kMenu, kNormal}}, true},
        MenuCase{"XtMenuWithoutProperties", {true, true, true, {}}, true},
        MenuCase{"SaveUnderPopupTypedNormal", {true, true, true, {kNormal}}, true},
        MenuCase{"SaveUnderPopupTypedDialog", {true, true, true, {kDialog}}, true},
        MenuCase{"WindowManagerMenuNotOverrideRedirect", {true, false, false, {kMenu}}, true},
        MenuCase{"MenuTypeListedAfterAnother", {true, false, false, {kOther, kMenu}}, true},
        MenuCase{"TooltipWithSaveUnder", {true, true, true, {kOther}}, false},
        MenuCase{"TooltipTypedBesideNormal", {true, true, true, {kNormal, kOther}}, false},
        MenuCase{"ClosedGtkMenuUnmapped", {false, true, true, {kMenu}}, false},
        MenuCase{"ClosedXtMenuUnmapped", {false, true, true, {}}, false},
        MenuCase{"OverrideRedirectWithoutSaveUnder", {true, true, false, {}}, false},
        MenuCase{"ManagedFrameWithSaveUnder", {true, false, true, {}}, false},
        MenuCase{"ManagedNormalWindow", {true, false, false, {kNormal}}, false}),
    [](const auto& info) { return info.param.name; });

TEST(WindowTypeNamedTest, OnlyTheFourMenuTypesCountAsMenus) {
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_POPUP_MENU"), kMenu);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), kMenu);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_COMBO"), kMenu);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_MENU"), kMenu);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_NORMAL"), kNormal);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_DIALOG"), kDialog);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_TOOLTIP"), kOther);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_NOTIFICATION"), kOther);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_DND"), kOther);
  EXPECT_EQ(WindowTypeNamed("_NET_WM_WINDOW_TYPE_MENU_BAR"), kOther);
  EXPECT_EQ(WindowTypeNamed("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"), kOther);
  EXPECT_EQ(WindowTypeNamed("POPUP_MENU"), kOther);
}

}  // namespace
}  // namespace vistrel::x11
