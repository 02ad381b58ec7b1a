// A control and its parent's list of children: the list names exactly the
// controls that exist, whether a control's window could not be made, the
// control went before its parent, or the parent went first.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/unique_handles.h"
#include "support/errors.h"
#include "ui/win32/controls.h"

namespace vistrel {
namespace {

using ui::TControl;

// An object of a form description at (8, top), 60 by 20 pixels.
TObjectDescription Described(std::string_view name, std::string_view parent, std::int32_t top) {
  TObjectDescription description;
  description.name = name;
  description.className = "TChild";
  description.parent = parent;
  description.left = 8;
  description.top = top;
  description.width = 60;
  description.height = 20;
  return description;
}

// Controls keep a reference to their description: these outlive them.
const TObjectDescription kHost = Described("Host", "", 0);
const TObjectDescription kChild = Described("Child", "Host", 8);
const TObjectDescription kSecond = Described("Second", "Host", 40);

// A parent whose window the test gives and takes: without one, no child
// window can be made under it.
class Host final : public TControl {
 public:
  Host() : TControl(kHost, nullptr, 96) {}
  HWND Handle() const override { return window.Get(); }

  void GiveWindow() {
    window.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                   nullptr));
  }

  win32::UniqueWindow window;
};

// Where a child's window stands in its parent's client area, "x,y".
std::string PlaceIn(const TControl& child, const TControl& parent) {
  RECT placed{};
  ::GetWindowRect(child.Handle(), &placed);
  ::MapWindowPoints(nullptr, parent.Handle(), reinterpret_cast<POINT*>(&placed), 2);
  return std::to_string(placed.left) + "," + std::to_string(placed.top);
}

struct ControlKind {
  std::string_view name;
  std::function<std::unique_ptr<TControl>(const TObjectDescription&, TControl&)> make;
};

void PrintTo(const ControlKind& kind, std::ostream* out) { *out << kind.name; }

template <typename Control>
ControlKind Kind(std::string_view name) {
  return {name, [](const TObjectDescription& description, TControl& parent) -> std::unique_ptr<TControl> {
            return std::make_unique<Control>(description, &parent, 96);
          }};
}

class ControlTest : public ::testing::TestWithParam<ControlKind> {
 protected:
  ControlTest() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS};
    ::InitCommonControlsEx(&controls);
  }

  std::unique_ptr<TControl> Make(const TObjectDescription& description, TControl& parent) {
    return GetParam().make(description, parent);
  }
};

TEST_P(ControlTest, ControlWhoseWindowCannotBeMadeLeavesItsParentsList) {
  Host host;  // no window yet
  EXPECT_THROW(Make(kChild, host), Error);
  EXPECT_TRUE(host.Children().empty());

  // The parent lays out and takes children as if the failed one never was.
  host.GiveWindow();
  ASSERT_TRUE(host.window);
  host.AlignChildren();
  const auto child = Make(kSecond, host);
  EXPECT_EQ(host.Children(), std::vector<TControl*>{child.get()});
  host.AlignChildren();
  EXPECT_EQ(PlaceIn(*child, host), "8,40");
}

TEST_P(ControlTest, ControlDestroyedBeforeItsParentLeavesItsList) {
  Host host;
  host.GiveWindow();
  auto first = Make(kChild, host);
  const auto second = Make(kSecond, host);
  EXPECT_NE(::GetDlgCtrlID(first->Handle()), ::GetDlgCtrlID(second->Handle()));
  first.reset();
  EXPECT_EQ(host.Children(), std::vector<TControl*>{second.get()});
  // What WM_SIZE does: the remaining child is still placed at its bounds.
  ::SetWindowPos(host.Handle(), nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOMOVE);
  host.AlignChildren();
  EXPECT_EQ(PlaceIn(*second, host), "8,40");
}

TEST_P(ControlTest, ParentDestroyedFirstLeavesItsChildrenWithoutOne) {
  auto host = std::make_unique<Host>();
  host->GiveWindow();
  const auto child = Make(kChild, *host);
  ASSERT_EQ(child->Parent(), host.get());
  host.reset();
  EXPECT_EQ(child->Parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryControlClass, ControlTest,
                         ::testing::Values(Kind<ui::TPanel>("Panel"), Kind<ui::TButton>("Button"),
                                           Kind<ui::THotKey>("HotKey"), Kind<ui::TScrollBox>("ScrollBox"),
                                           Kind<ui::TImage>("Image")),
                         [](const ::testing::TestParamInfo<ControlKind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vistrel
