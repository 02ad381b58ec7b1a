/*
 * Builds screen readings and checks which rectangles and regions a capture takes from them. A
 * window counts with its visible frame where the reading holds one, otherwise with its outer
 * rectangle. KeptRegion joins these for the windows in a table and cuts them to what the monitors
 * show, the area ShownDesktop gives. Right and bottom edges lie just outside a rectangle.
 */
#include "capture/capture_area.h"

#include <gtest/gtest.h>

#include "fakes/fake_screen.h"

namespace vistrel {
namespace {

using testing::FakeScreen;

TEST(GetVisibleWindowBounds, VisibleFrameWhereTheSystemGivesOneElseTheOuterRectangle) {
  FakeScreen screen(64, 48);
  const auto framed = screen.AddWindow("Notepad", {93, 40, 707, 547}, Rect{100, 40, 700, 540});
  const auto plain = screen.AddWindow("#32768", {-20, 30, 10, 90});
  const platform::ScreenReading reading = screen.ReadScreen(FakeScreen::kApplication);
  struct Case { const char* name; platform::WindowHandle window; Rect visible; Rect outer; };
  for (const Case& c : {Case{"framed window", framed, {100, 40, 700, 540}, {93, 40, 707, 547}},
                        Case{"no frame reported", plain, {-20, 30, 10, 90}, {-20, 30, 10, 90}},
                        Case{"window the reading does not hold", 0x9999, {}, {}},
                        Case{"no window", 0, {}, {}}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetVisibleWindowBounds(reading, c.window), c.visible);
    EXPECT_EQ(GetWindowBounds(reading, c.window), c.outer);
  }
}

TEST(GetVisibleWindowBounds, ForegroundClientOutsideTheListHasItsOwnBounds) {
  platform::ScreenReading reading;
  reading.windows.push_back({0x30, "", std::nullopt, {0, 0, 100, 80}, std::nullopt});
  // The foreground window 0x31 stands in the list as 0x30 with the same outer rectangle. Asking
  // for 0x31 gives its own frame, while 0x30 has none and keeps the outer rectangle.
  reading.foreground = {0x31, "", std::nullopt, {0, 0, 100, 80}, Rect{10, 8, 90, 70}};
  reading.foregroundListedAs = 0x30;
  EXPECT_EQ(GetVisibleWindowBounds(reading, 0x31), (Rect{10, 8, 90, 70}));
  EXPECT_EQ(GetVisibleWindowBounds(reading, 0x30), (Rect{0, 0, 100, 80}));
}

TEST(KeptRegion, TheTablesVisibleFramesCutToWhatTheMonitorsShow) {
  platform::ScreenReading reading;
  reading.desktop = {-40, 0, 64, 48};
  reading.monitors = {{0, 0, 64, 48}, {-40, 6, 0, 40}};
  reading.windows.push_back({0x40, "#32768", std::nullopt, {-30, 30, -10, 47}, std::nullopt});
  reading.windows.push_back({0x41, "", std::nullopt, {-20, 2, 20, 20}, Rect{-18, 4, 18, 18}});
  reading.windows.push_back({0x42, "#32768", std::nullopt, {50, 40, 60, 45}, std::nullopt});
  TWindowTable table{};
  AppendWindow(table, 0x40);
  AppendWindow(table, 0x41);
  const Region kept = KeptRegion(reading, table);
  // The left monitor shows rows 6 to 39, so the menu 0x40 ends at row 39 and the frame of 0x41
  // starts at row 6 there, but at row 4 on the primary. (-19, 10) lies in the outer rectangle of
  // 0x41 but not in its frame, and (55, 42) in 0x42, which the table lacks.
  struct Point { std::int32_t x, y; bool in; };
  for (const Point p : {Point{-30, 30, true}, Point{-11, 39, true}, Point{-11, 40, false},
                        Point{-18, 5, false}, Point{-18, 6, true}, Point{17, 4, true},
                        Point{18, 4, false}, Point{-19, 10, false}, Point{55, 42, false}})
    EXPECT_EQ(kept.Contains(p.x, p.y), p.in) << p.x << "," << p.y;
  EXPECT_EQ(kept.BoundingBox(reading.desktop), (Rect{-30, 4, 18, 40}));
}

TEST(ShownDesktop, TheWholeDesktopWhenTheSystemNamesNoMonitor) {
  platform::ScreenReading reading;
  reading.desktop = {-10, -5, 30, 20};
  EXPECT_EQ(ShownDesktop(reading).BoundingBox(reading.desktop), reading.desktop);
  // The monitor starts left of the desktop, so it is cut at -10.
  reading.monitors = {{-20, -5, 0, 10}};
  EXPECT_EQ(ShownDesktop(reading).BoundingBox(reading.desktop), (Rect{-10, -5, 0, 10}));
}

}  // namespace
}  // namespace vistrel
