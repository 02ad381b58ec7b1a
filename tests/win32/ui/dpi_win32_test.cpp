// The DPI routines on each system the program runs on: with the calls of
// Windows 10, with only the monitor call of Windows 8.1, and with none of
// them, as on Windows 7. On this desktop every monitor has the one system
// DPI, so each must give what the system's own Windows 10 calls give.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/win32/dpi.h"
#include "platform/win32/unique_handles.h"

namespace vistrel {
namespace {

struct System {
  std::string name;
  win32::DpiCalls calls;
};

void PrintTo(const System& system, std::ostream* out) { *out << system.name; }

System WithOnlyTheMonitorCall() {
  win32::DpiCalls calls;
  calls.getDpiForMonitor = win32::AvailableDpiCalls().getDpiForMonitor;
  return {"Windows81", calls};
}

class DpiTest : public ::testing::TestWithParam<System> {
 protected:
  void SetUp() override {
    // Wine has every call: each system's path is then a choice among them.
    const win32::DpiCalls& available = win32::AvailableDpiCalls();
    ASSERT_NE(available.getDpiForWindow, nullptr);
    ASSERT_NE(available.getDpiForSystem, nullptr);
    ASSERT_NE(available.adjustWindowRectExForDpi, nullptr);
    ASSERT_NE(available.getDpiForMonitor, nullptr);
    window.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                   nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
  }

  win32::UniqueWindow window;
};

TEST_P(DpiTest, WindowAndSystemDpiAreTheSystemsOwn) {
  EXPECT_EQ(win32::WindowDpi(window.Get(), GetParam().calls), ::GetDpiForWindow(window.Get()));
  EXPECT_EQ(win32::WindowDpi(nullptr, GetParam().calls), ::GetDpiForSystem());
  EXPECT_EQ(win32::SystemDpi(GetParam().calls), ::GetDpiForSystem());
}

TEST_P(DpiTest, FrameAroundAClientAreaIsTheSystemsOwn) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT expected{0, 0, 336, 340};
  ASSERT_TRUE(::AdjustWindowRectExForDpi(&expected, style, FALSE, 0, ::GetDpiForSystem()));
  RECT frame{0, 0, 336, 340};
  win32::AdjustWindowRectForDpi(frame, style, 0, ::GetDpiForSystem(), GetParam().calls);
  EXPECT_EQ(frame.left, expected.left);
  EXPECT_EQ(frame.top, expected.top);
  EXPECT_EQ(frame.right, expected.right);
  EXPECT_EQ(frame.bottom, expected.bottom);
  EXPECT_GT(frame.bottom - frame.top, 340);  // a caption and borders were added
}

INSTANTIATE_TEST_SUITE_P(EverySystem, DpiTest,
                         ::testing::Values(System{"Windows10", win32::AvailableDpiCalls()}, WithOnlyTheMonitorCall(),
                                           System{"Windows7", {}}),
                         [](const ::testing::TestParamInfo<System>& info) { return info.param.name; });

}  // namespace
}  // namespace vistrel
