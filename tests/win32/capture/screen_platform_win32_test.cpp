// The capture's platform layer against real GDI under a real window manager:
// what is painted on the screen is what the picture holds, the cursor lands
// where it stands less its hot spot, and menu windows are found while open.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "capture/capture_area.h"
#include "capture/capture_screen.h"
#include "capture/cursor_drawing.h"
#include "capture/window_table.h"
#include "platform/win32/module.h"
#include "platform/win32/screen_platform.h"
#include "platform/win32/unique_handles.h"
#include "support/message_pump.h"
#include "support/picture_colour.h"
#include "support/solid_window.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using testing::kPaint;
using testing::ColourAt;
using testing::Near;
using testing::ShowSolidWindow;

// The picture of area as a capture takes it: read, grabbed and cropped, with
// the cursor drawn where the reading found it.
Bitmap PictureOf(win32::Win32ScreenPlatform& screen, const Rect& area,
                 platform::ScreenReading* read = nullptr) {
  const platform::ScreenReading reading = screen.ReadScreen(0);
  Region all;
  all.Add(area);
  Bitmap picture = screen.NewScreenBitmap();
  CropToRegion(screen.GrabArea(area), area, all, picture);
  std::optional<Bitmap> patch;
  DrawCursorInside(screen, reading.cursor, reading.desktop, all, area, picture, patch);
  if (read) *read = reading;
  return picture;
}

Bitmap DesktopPicture(win32::Win32ScreenPlatform& screen, platform::ScreenReading* read = nullptr) {
  return PictureOf(screen, screen.ReadScreen(0).desktop, read);
}

TEST(Win32Screen, GrabbedPictureIsTheDesktopSizeAndShowsWhatIsPainted) {
  win32::Win32ScreenPlatform screen;
  const auto window = ShowSolidWindow({100, 120, 300, 260});
  ::SetCursorPos(900, 700);  // keep the cursor off the painted area
  const Bitmap picture = DesktopPicture(screen);
  RECT desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  ASSERT_EQ(picture.Width(), desktop.right - desktop.left);
  ASSERT_EQ(picture.Height(), desktop.bottom - desktop.top);
  for (const POINT p : {POINT{100, 120}, POINT{299, 259}, POINT{200, 190}})
    EXPECT_TRUE(Near(ColourAt(picture, p.x, p.y), kPaint)) << p.x << "," << p.y;
  for (const POINT p : {POINT{99, 120}, POINT{300, 259}, POINT{200, 119}, POINT{200, 260}})
    EXPECT_FALSE(Near(ColourAt(picture, p.x, p.y), kPaint)) << p.x << "," << p.y;
}

std::vector<Rect> MonitorsOfTheSystem() {
  std::vector<Rect> monitors;
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoW(monitor, &info);
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<Rect>*>(data)->push_back(Rect{r.left, r.top, r.right, r.bottom});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

// The desktop is the virtual screen and the grab puts every monitor's pixels
// where its coordinates say, also for a monitor left of or above the primary
// one (a negative origin). With one monitor that is the screen itself; the
// two-monitor end-to-end test runs this with a monitor left of the primary.
TEST(Win32Screen, DesktopIsTheVirtualScreenAndEachMonitorIsGrabbedAtItsPlace) {
  win32::Win32ScreenPlatform screen;
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const Rect virtualScreen{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                           top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const platform::ScreenReading reading = screen.ReadScreen(0);
  EXPECT_EQ(reading.desktop, virtualScreen);
  const std::vector<Rect> monitors = MonitorsOfTheSystem();
  ASSERT_FALSE(monitors.empty());
  EXPECT_EQ(reading.monitors, monitors);

  std::vector<win32::UniqueWindow> windows;
  for (const Rect& m : monitors)
    windows.push_back(ShowSolidWindow({m.left + 20, m.top + 20, m.left + 120, m.top + 100}));
  ::SetCursorPos(monitors[0].right - 5, monitors[0].bottom - 5);
  platform::ScreenReading read;
  const Bitmap picture = DesktopPicture(screen, &read);
  const Rect desktop = read.desktop;
  ASSERT_EQ(desktop, virtualScreen);
  ASSERT_EQ(picture.Width(), virtualScreen.Width());
  ASSERT_EQ(picture.Height(), virtualScreen.Height());
  const auto colourAt = [&](int x, int y) { return ColourAt(picture, x - desktop.left, y - desktop.top); };
  for (const Rect& m : monitors) {
    SCOPED_TRACE(::testing::Message() << "monitor " << m.left << "," << m.top << "," << m.right << "," << m.bottom);
    for (const POINT p : {POINT{20, 20}, POINT{119, 99}, POINT{70, 60}})
      EXPECT_TRUE(Near(colourAt(m.left + p.x, m.top + p.y), kPaint)) << p.x << "," << p.y;
    for (const POINT p : {POINT{19, 20}, POINT{120, 99}, POINT{70, 19}, POINT{70, 100}})
      EXPECT_FALSE(Near(colourAt(m.left + p.x, m.top + p.y), kPaint)) << p.x << "," << p.y;
    // The picture of the window's area alone is that part of the whole.
    const Rect area{m.left + 10, m.top + 15, m.left + 130, m.top + 105};
    const Bitmap part = PictureOf(screen, area);
    ASSERT_EQ(part.Width(), area.Width());
    ASSERT_EQ(part.Height(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x)
        ASSERT_EQ(part.Pixel(x, y), picture.Pixel(area.left + x - desktop.left, area.top + y - desktop.top))
            << x << "," << y;
  }
}

// A layered window (WPF's transparent popups, Office's menus) is in the
// picture of the screen.
TEST(Win32Screen, LayeredWindowIsInThePicture) {
  win32::Win32ScreenPlatform screen;
  const auto window = ShowSolidWindow({150, 150, 350, 300});
  ::SetWindowLongW(window.Get(), GWL_EXSTYLE, ::GetWindowLongW(window.Get(), GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(::SetLayeredWindowAttributes(window.Get(), 0, 255, LWA_ALPHA));
  ::RedrawWindow(window.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  ::SetCursorPos(900, 700);
  testing::PumpMessagesUntil([] { return false; }, 200ms);
  const Bitmap picture = PictureOf(screen, {100, 100, 400, 350});
  EXPECT_TRUE(Near(ColourAt(picture, 50, 50), kPaint));
  EXPECT_TRUE(Near(ColourAt(picture, 249, 199), kPaint));
  EXPECT_FALSE(Near(ColourAt(picture, 49, 50), kPaint));
}

TEST(Win32Screen, OwnCursorIsDrawnAtItsPositionLessItsHotSpotAndNowhereElse) {
  win32::Win32ScreenPlatform screen;
  const auto window = ShowSolidWindow({100, 100, 400, 400});
  ::SetCursorPos(250, 250);
  testing::PumpMessagesUntil([] { return false; }, 300ms);
  platform::ScreenReading read;
  const Bitmap picture = DesktopPicture(screen, &read);

  const platform::CursorState cursor = read.cursor;
  ASSERT_NE(cursor.cursor, 0u);
  std::int32_t hotX = 0, hotY = 0;
  screen.CursorHotSpot(cursor.cursor, hotX, hotY);
  const int left = 250 - hotX, top = 250 - hotY;
  const int size = ::GetSystemMetrics(SM_CXICON);
  int changedInside = 0, changedOutside = 0;
  for (int y = 110; y < 390; ++y)
    for (int x = 110; x < 390; ++x) {
      const bool changed = !Near(ColourAt(picture, x, y), kPaint);
      const bool inside = x >= left && x < left + size && y >= top && y < top + size;
      (inside ? changedInside : changedOutside) += changed;
    }
  EXPECT_GT(changedInside, 10);
  EXPECT_EQ(changedOutside, 0);
  // The cursor's corner pixel of an arrow is drawn at its hot spot position.
  EXPECT_FALSE(Near(ColourAt(picture, 250, 250), kPaint));
}

// A monochrome cursor whose top-left block (a quarter of each side) inverts
// the screen and whose rest is transparent, hot spot at its middle.
win32::UniqueIcon InvertingCursor(int size) {
  const int bytesPerRow = size / 8;
  std::vector<BYTE> andMask(bytesPerRow * size, 0xFF);
  std::vector<BYTE> xorMask(bytesPerRow * size, 0x00);
  for (int y = 0; y < size / 4; ++y)
    for (int x = 0; x < size / 4; ++x) xorMask[y * bytesPerRow + x / 8] |= 0x80 >> (x % 8);
  return win32::UniqueIcon(::CreateCursor(win32::ThisModule(), size / 2, size / 2, size, size,
                                          andMask.data(), xorMask.data()));
}

// Inverting parts of a monochrome cursor invert the captured pixels, and a
// cursor is drawn at its own size (a large pointer setting, another DPI),
// placed by its hot spot.
TEST(Win32Screen, MonochromeCursorInvertsAndIsDrawnAtItsOwnSizeByItsHotSpot) {
  const int iconSize = ::GetSystemMetrics(SM_CXICON);
  for (const int size : {iconSize, iconSize / 2, 64, 128}) {
    SCOPED_TRACE(size);
    win32::Win32ScreenPlatform screen;
    const auto window = ShowSolidWindow({100, 100, 500, 500});
    const win32::UniqueIcon cursor = InvertingCursor(size);
    ::SetCursorPos(300, 300);
    testing::PumpMessagesUntil([] { return false; }, 200ms);
    ::SetCursor(cursor.Get());
    const Bitmap picture = DesktopPicture(screen);
    const COLORREF inverted = RGB(255 - GetRValue(kPaint), 255 - GetGValue(kPaint), 255 - GetBValue(kPaint));
    // The inverting block is a quarter of the cursor's own side, from its
    // top-left corner, which lies half a side up and left of the pointer.
    const int left = 300 - size / 2, top = 300 - size / 2, block = size / 4;
    EXPECT_TRUE(Near(ColourAt(picture, left, top), inverted));
    EXPECT_TRUE(Near(ColourAt(picture, left + block - 1, top + block - 1), inverted));
    EXPECT_TRUE(Near(ColourAt(picture, left + block, top + block), kPaint));
    EXPECT_TRUE(Near(ColourAt(picture, left - 1, top), kPaint));
    EXPECT_TRUE(Near(ColourAt(picture, left, top - 1), kPaint));
    std::int32_t width = 0, height = 0;
    screen.CursorSize(reinterpret_cast<platform::CursorHandle>(cursor.Get()), width, height);
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  }
}

platform::WindowHandle HandleOf(HWND window) { return reinterpret_cast<platform::WindowHandle>(window); }

TEST(Win32Screen, GoneWindowIsNoLongerReadAndNoWindowHasNoBounds) {
  win32::Win32ScreenPlatform screen;
  HWND gone;
  {
    const auto window = ShowSolidWindow({10, 10, 50, 50});
    gone = window.Get();
    const platform::ScreenReading reading = screen.ReadScreen(HandleOf(gone));
    EXPECT_EQ(GetWindowBounds(reading, HandleOf(gone)), (Rect{10, 10, 50, 50}));
    EXPECT_EQ(reading.foreground.handle, HandleOf(gone));
    EXPECT_EQ(reading.foregroundListedAs, HandleOf(gone));
  }
  const platform::ScreenReading reading = screen.ReadScreen(0);
  EXPECT_EQ(GetWindowBounds(reading, HandleOf(gone)), Rect{});
  EXPECT_EQ(GetWindowBounds(reading, 0), Rect{});
}

TEST(Win32Screen, WindowPastTheScreenEdgeKeepsItsCoordinates) {
  win32::Win32ScreenPlatform screen;
  const auto window = ShowSolidWindow({-40, -30, 60, 70});
  EXPECT_EQ(GetWindowBounds(screen.ReadScreen(HandleOf(window.Get())), HandleOf(window.Get())),
            (Rect{-40, -30, 60, 70}));
}

// An open popup menu is a top-level window of the menu class, found from the
// start of the Z order while its modal loop runs.
TEST(Win32Screen, OpenPopupMenuIsCollectedWithItsRectangle) {
  win32::Win32ScreenPlatform screen;
  const auto owner = ShowSolidWindow({100, 100, 300, 300});
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, 1, L"First item");
  ::AppendMenuW(menu, MF_STRING, 2, L"Second item");

  static TWindowTable table;
  static Rect menuBounds;
  static std::string menuClass;
  static win32::Win32ScreenPlatform* current;
  current = &screen;
  table.fill(0);
  menuBounds = {};
  menuClass.clear();
  // Runs inside the menu's modal loop, then closes the menu.
  ::SetTimer(owner.Get(), 1, 400, [](HWND window, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(window, id);
    const platform::ScreenReading reading = current->ReadScreen(HandleOf(window));
    CollectMenuWindows(reading, table);
    if (table[0] > 0) {
      menuBounds = GetWindowBounds(reading, table[1]);
      for (const platform::ListedWindow& listed : reading.windows)
        if (listed.handle == table[1]) menuClass = GetWindowClass(listed);
    }
    ::EndMenu();
  });
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 500, 300, 0, owner.Get(), nullptr);
  ::DestroyMenu(menu);

  ASSERT_GE(table[0], 1u);
  EXPECT_EQ(menuClass, "#32768");
  EXPECT_EQ(menuBounds.left, 500);
  EXPECT_EQ(menuBounds.top, 300);
  EXPECT_GT(menuBounds.Width(), 20);
  EXPECT_GT(menuBounds.Height(), 20);
}

}  // namespace
}  // namespace vistrel
