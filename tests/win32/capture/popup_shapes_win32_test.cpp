// The windows toolkits open over their main window on Windows, made here with
// the shapes they have (class, styles, owner) and walked as a capture walks
// the screen: menus, lists and tooltips are kept with the window they stand
// over; shadows, dialogs, hidden windows, windows below it and those of
// another thread are left out.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "capture/window_table.h"
#include "platform/win32/module.h"
#include "platform/win32/screen_platform.h"
#include "platform/win32/unique_handles.h"
#include "support/message_pump.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kClip = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// How a toolkit makes one kind of window, and where that is written down.
struct Shape {
  const char* what;
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
  bool ownedByMain;
  bool kept;
  const char* source;
};

const Shape kShapes[] = {
    {"Chromium menu (browsers, Electron)", L"Chrome_WidgetWin_2", WS_POPUP | kClip,
     WS_EX_TOOLWINDOW | WS_EX_LAYERED, true, true,
     "chromium ui/views/widget/widget_hwnd_utils.cc CalculateWindowStylesFromInitParams; "
     "ui/views/controls/menu/menu_host.cc; components/viz/host/layered_window_updater_impl.cc"},
    {"Chromium page popup (<select>, date picker)", L"Chrome_WidgetWin_1",
     WS_POPUP | WS_THICKFRAME | kClip, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, false, true,
     "chromium ui/views/widget/desktop_aura/desktop_native_widget_aura.cc"},
    {"Chromium tooltip", L"Chrome_WidgetWin_1", WS_POPUP | kClip,
     WS_EX_TRANSPARENT | WS_EX_TOPMOST, false, true,
     "chromium ui/views/corewm/tooltip_aura.cc (accept_events = false)"},
    {"Qt 5 menu or combo box list", L"Qt5QWindowPopupDropShadowSaveBits", WS_POPUP | kClip,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, true,
     "qtbase src/plugins/platforms/windows/qwindowswindow.cpp WindowCreationData; "
     "qwindowscontext.cpp registerWindowClass"},
    {"Qt 6 tooltip", L"Qt662QWindowToolTipSaveBits", WS_POPUP | kClip,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, true, "qtbase src/widgets/kernel/qtooltip.cpp"},
    {"WPF context menu or combo box list", L"HwndWrapper[App;;0]", WS_POPUP | WS_CLIPSIBLINGS,
     WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_LAYERED, true, true,
     "dotnet/wpf Controls/Primitives/Popup.cs BuildWindow; Controls/ContextMenu.cs"},
    // Click-through like a shadow while it stays open: left out with them.
    {"WPF tooltip", L"HwndWrapper[App;;1]", WS_POPUP | WS_CLIPSIBLINGS,
     WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, true,
     false, "dotnet/wpf Controls/ToolTip.cs; Controls/Primitives/Popup.cs SetHitTestable"},
    {"WinUI 3 menu flyout or combo box list", L"Microsoft.UI.Content.PopupWindowSiteBridge",
     WS_POPUP, WS_EX_NOACTIVATE, false, true,
     "microsoft/microsoft-ui-xaml docs/design-notes/popup.md (windowed popups)"},
    {"Windows 11 Explorer context menu (system XAML)", L"Xaml_WindowedPopupClass", WS_POPUP, 0,
     true, true, "microsoft/microsoft-ui-xaml docs/design-notes/popup.md (OS XAML gives a parent)"},
    {"Office menu or ribbon gallery", L"Net UI Tool Window", WS_POPUP,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true, true,
     "observed by UI automation tools (style 0x80000000, extended style 0x88)"},
    {"Office drop shadow", L"SCENIC_DROPSHADOW_WINDOW_CLASS", WS_POPUP,
     WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST, false, false,
     "observed by UI automation tools (extended style 0x08180028)"},
    {"Java Swing heavyweight popup", L"SunAwtWindow", WS_POPUP | WS_CLIPCHILDREN,
     WS_EX_NOACTIVATE, true, true,
     "openjdk src/java.desktop/windows/native/libawt/windows/awt_Window.cpp AwtWindow::Create"},
    {"GTK 3 menu, combo list or tooltip", L"gdkWindowTempShadow", WS_POPUP | kClip,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, true, "GNOME/gtk 3.x gdk/win32/gdkwindow-win32.c"},
    {"GTK 4 popover or menu", L"gdkSurfaceToplevel", WS_POPUP | kClip, 0, true, true,
     "GNOME/gtk gdk/win32/gdksurface-win32.c"},
    {"common controls tooltip", L"tooltips_class32", WS_POPUP | WS_BORDER,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, true, true,
     "learn.microsoft.com Tooltip Controls (always WS_POPUP and WS_EX_TOOLWINDOW); "
     "wine dlls/comctl32/tooltips.c"},
    {"menu shadow", L"SysShadow", WS_POPUP,
     WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, false,
     "named by screen readers' and capture tools' skip lists"},
    {"a modeless dialog of its own", L"VistrelModelessDialog",
     WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, false, "the rule: captioned"},
    {"a hidden popup", L"VistrelHiddenPopup", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true,
     false, "the rule: shown"},
};

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterShape(const wchar_t* className) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = PlainProc;
  windowClass.hInstance = win32::ThisModule();
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className;
  ::RegisterClassExW(&windowClass);  // a second test registers it again: refused, kept
}

win32::UniqueWindow MakeWindow(const wchar_t* className, DWORD style, DWORD exStyle, RECT at,
                               HWND owner) {
  RegisterShape(className);
  return win32::UniqueWindow(::CreateWindowExW(exStyle, className, L"", style, at.left, at.top,
                                               at.right - at.left, at.bottom - at.top, owner,
                                               nullptr, win32::ThisModule(), nullptr));
}

win32::UniqueWindow MakeMain() {
  win32::UniqueWindow main = MakeWindow(L"VistrelPopupTestMain", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        0, {100, 100, 400, 300}, nullptr);
  ::SetForegroundWindow(main.Get());
  return main;
}

bool Kept(win32::Win32ScreenPlatform& screen, HWND main, HWND window) {
  TWindowTable table{};
  const auto handle = [](HWND h) { return reinterpret_cast<platform::WindowHandle>(h); };
  const platform::ScreenReading reading = screen.ReadScreen(handle(main));
  // The rule is about the window in front: the main window must be it.
  EXPECT_EQ(reading.foreground.handle, handle(main));
  CollectMenuWindows(reading, table);
  return std::find(table.begin() + 1, table.begin() + 1 + table[0], handle(window)) !=
         table.begin() + 1 + table[0];
}

TEST(PopupShapes, ToolkitsMenusListsAndTooltipsAreKeptShadowsAndDialogsLeftOut) {
  win32::Win32ScreenPlatform screen;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::string(shape.what) + " (" + shape.source + ")");
    const auto main = MakeMain();
    const DWORD shown = std::wstring(shape.className) == L"VistrelHiddenPopup" ? 0 : WS_VISIBLE;
    // Opened after the main window, so above it, as a popup is.
    const auto popup = MakeWindow(shape.className, shape.style, shape.exStyle,
                                  {250, 250, 450, 420}, shape.ownedByMain ? main.Get() : nullptr);
    ASSERT_TRUE(popup) << ::GetLastError();
    // Shown as popups show: without taking the foreground from the window
    // they stand over (a dialog shown with WS_VISIBLE would take it).
    if (shown) ::ShowWindow(popup.Get(), SW_SHOWNOACTIVATE);
    EXPECT_EQ(Kept(screen, main.Get(), popup.Get()), shape.kept);
  }
}

// A real combo box's drop-down list: a child of the desktop, not a popup.
TEST(PopupShapes, OpenComboBoxListIsKeptWithItsWindow) {
  win32::Win32ScreenPlatform screen;
  const auto main = MakeMain();
  const HWND combo = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                       10, 10, 150, 200, main.Get(), nullptr, win32::ThisModule(),
                                       nullptr);
  ASSERT_NE(combo, nullptr);
  for (const wchar_t* item : {L"UTF-8", L"UTF-16", L"ANSI"})
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  testing::PumpMessagesUntil([] { return false; }, 200ms);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
  ASSERT_TRUE(::IsWindowVisible(info.hwndList));
  EXPECT_EQ(::GetWindowLongW(info.hwndList, GWL_STYLE) & WS_POPUP, 0);
  EXPECT_TRUE(Kept(screen, main.Get(), info.hwndList));
  ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(Kept(screen, main.Get(), info.hwndList));
}

TEST(PopupShapes, APopupBelowTheWindowIsLeftOut) {
  win32::Win32ScreenPlatform screen;
  const auto popup = MakeWindow(L"VistrelPlainPopup", WS_POPUP | WS_VISIBLE, 0, {250, 250, 450, 420},
                                nullptr);
  const auto main = MakeMain();
  ::SetWindowPos(main.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(Kept(screen, main.Get(), popup.Get()));
  ::SetWindowPos(popup.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(Kept(screen, main.Get(), popup.Get()));
}

// One process may run unrelated windows on other threads (the taskbar and
// the folder windows share one): those are left out unless opened for the
// window in front.
TEST(PopupShapes, APopupOfAnotherThreadCountsOnlyWhenOpenedForTheWindow) {
  win32::Win32ScreenPlatform screen;
  const auto main = MakeMain();
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned by the window" : "not owned");
    bool kept = !owned;
    std::atomic<bool> done = false;
    std::thread other([&] {
      const auto popup = MakeWindow(L"VistrelOtherThreadPopup", WS_POPUP,
                                    WS_EX_TOOLWINDOW | WS_EX_TOPMOST, {250, 250, 450, 420},
                                    owned ? main.Get() : nullptr);
      ::ShowWindow(popup.Get(), SW_SHOWNOACTIVATE);
      kept = Kept(screen, main.Get(), popup.Get());
      done = true;
    });
    // The main window's thread answers what the other one sends it meanwhile.
    testing::PumpMessagesUntil([&] { return done.load(); }, 10s);
    other.join();
    EXPECT_EQ(kept, owned);
  }
}

}  // namespace
}  // namespace vistrel
