// The registry against the real system hotkey service. Combinations are
// Ctrl+Shift ones (Wine's virtual desktop takes them from xdotool reliably)
// and differ per test, so a leftover registration cannot hide a fault.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "hotkeys/cool_keys.h"
#include "platform/win32/hotkey_platform.h"
#include "platform/win32/message_window.h"
#include "support/errors.h"
#include "support/message_pump.h"
#include "support/outside_input.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;

constexpr TShiftState kCtrlShift = kCtrlBit | kShiftBit;
constexpr UINT kCtrlShiftMods = MOD_CONTROL | MOD_SHIFT;

// Whether some other registration could take the combination now; it gives
// it back at once.
bool CombinationIsFree(UINT modifiers, UINT key) {
  win32::Win32MessageWindow probe([](platform::WindowMessage&) {});
  if (!::RegisterHotKey(probe.Hwnd(), 0x7000, modifiers, key)) return false;
  ::UnregisterHotKey(probe.Hwnd(), 0x7000);
  return true;
}

class CoolKeysWin32Test : public ::testing::Test {
 protected:
  win32::Win32HotKeyPlatform system;
};

TEST_F(CoolKeysWin32Test, CombinationHeldByAnotherRegistrationIsRefused) {
  win32::Win32MessageWindow other([](platform::WindowMessage&) {});
  ASSERT_TRUE(::RegisterHotKey(other.Hwnd(), 1, kCtrlShiftMods, VK_F9));
  TCoolKeys keys(system);
  const std::int32_t idBefore = HotKeyIdCounter;
  EXPECT_EQ(keys.Add(kCtrlShift, VK_F9, [] {}), -1);
  EXPECT_EQ(keys.Count(), 0);
  EXPECT_EQ(HotKeyIdCounter, idBefore + 1);
  ::UnregisterHotKey(other.Hwnd(), 1);
  EXPECT_EQ(keys.Add(kCtrlShift, VK_F9, [] {}), 0);
}

TEST_F(CoolKeysWin32Test, KeyPressFromOutsideReachesTheCallbackAndDestructionFreesIt) {
  int presses = 0;
  {
    TCoolKeys keys(system);
    ASSERT_EQ(keys.Add(kCtrlShift, VK_F7, [&] { ++presses; }), 0);
    EXPECT_FALSE(CombinationIsFree(kCtrlShiftMods, VK_F7));
    ASSERT_TRUE(testing::SendKeysFromOutside("ctrl+shift+F7"));
    EXPECT_TRUE(testing::PumpMessagesUntil([&] { return presses > 0; }, 10s));
    EXPECT_EQ(presses, 1);
  }
  EXPECT_TRUE(CombinationIsFree(kCtrlShiftMods, VK_F7));
}

TEST_F(CoolKeysWin32Test, DeletedEntryReleasesItsCombinationAndOthersStillFire) {
  std::vector<int> fired;
  TCoolKeys keys(system);
  ASSERT_EQ(keys.Add(kCtrlShift, VK_F10, [&] { fired.push_back(10); }), 0);
  ASSERT_EQ(keys.Add(kCtrlShift, VK_F11, [&] { fired.push_back(11); }), 1);
  keys.Delete(0);
  EXPECT_TRUE(CombinationIsFree(kCtrlShiftMods, VK_F10));
  ASSERT_TRUE(testing::SendKeysFromOutside("ctrl+shift+F11"));
  EXPECT_TRUE(testing::PumpMessagesUntil([&] { return !fired.empty(); }, 10s));
  EXPECT_EQ(fired, std::vector<int>{11});
}

TEST_F(CoolKeysWin32Test, ErrorInACallbackReachesTheLoopNotTheSystem) {
  TCoolKeys keys(system);
  ASSERT_EQ(keys.Add(kCtrlShift, VK_F6, [] { throw RangeCheckError(); }), 0);
  ::PostMessageW(reinterpret_cast<HWND>(keys.Wnd()), WM_HOTKEY, keys.Entry(0).Id(), 0);
  EXPECT_THROW(testing::PumpPendingMessages(), RangeCheckError);
}

TEST_F(CoolKeysWin32Test, HiddenWindowIsAZeroSizeToolPopupNeverShown) {
  TCoolKeys keys(system);
  const HWND window = reinterpret_cast<HWND>(keys.Wnd());
  ASSERT_TRUE(::IsWindow(window));
  RECT rect{};
  ::GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(::GetParent(window), nullptr);
  EXPECT_EQ(::GetWindowTextLengthW(window), 0);
}

}  // namespace
}  // namespace vistrel
