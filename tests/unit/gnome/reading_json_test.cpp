/*
 * Checks how the companion's JSON description of the screen becomes a platform::ScreenReading, and
 * that the capture code can work with the result. One shared reading of twelve windows serves the
 * first three tests: its general fields, its windows one by one, and then the path through
 * CollectMenuWindows, AppendWindow and KeptRegion that decides what a capture keeps. The last two
 * use small texts of their own, for a focus that matches no window and for input that must be
 * refused with an Error.
 */
#include "platform/gnome/reading_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_area.h"
#include "capture/window_table.h"
#include "platform/gnome/companion_texts.h"
#include "support/errors.h"

namespace vistrel::gnome {
namespace {

// A focused gedit (id 10, pid 500) with its open menu, a submenu, a tooltip
// and a dialog; a terminal of another program (pid 600) with a closed
// menu; another program's open menu; a second main window of gedit drawing
// its own title bar; the desktop below.
constexpr const char* kReading = R"({
  "desktop": [-1280, 0, 1920, 1080],
  "monitors": [[-1280, 56, 0, 1080], [0, 0, 1920, 1080]],
  "cursor": [140, 260],
  "focus": 10,
  "windows": [
    {"id": 21, "pid": 500, "type": "DROPDOWN_MENU", "frame": [100, 120, 300, 400], "shown": true,
     "decorated": false, "transientFor": 10},
    {"id": 22, "pid": 500, "type": "POPUP_MENU", "frame": [300, 200, 420, 300], "shown": true,
     "decorated": false, "transientFor": 0},
    {"id": 23, "pid": 500, "type": "TOOLTIP", "frame": [500, 500, 560, 520], "shown": true,
     "decorated": false, "transientFor": 0},
    {"id": 24, "pid": 700, "type": "COMBO", "frame": [-600, 300, -500, 400], "shown": true,
     "decorated": false, "transientFor": 0},
    {"id": 25, "pid": 600, "type": "DROPDOWN_MENU", "frame": [1000, 100, 1100, 200], "shown": false,
     "decorated": false, "transientFor": 0},
    {"id": 26, "pid": 500, "type": "NORMAL", "frame": [700, 100, 900, 300], "shown": true,
     "decorated": false, "transientFor": 0},
    {"id": 27, "pid": 800, "type": "TOOLTIP", "frame": [600, 600, 650, 620], "shown": true,
     "decorated": false, "transientFor": 10},
    {"id": 28, "pid": 500, "type": "TOOLTIP", "frame": [620, 620, 660, 640], "shown": false,
     "decorated": false, "transientFor": 0},
    {"id": 10, "pid": 500, "type": "NORMAL", "frame": [50, 40, 850, 640], "shown": true,
     "decorated": true, "transientFor": 0},
    {"id": 11, "pid": 500, "type": "DIALOG", "frame": [60, 60, 400, 300], "shown": true,
     "decorated": true, "transientFor": 10},
    {"id": 30, "pid": 600, "type": "NORMAL", "frame": [0, 0, 1920, 1080], "shown": true,
     "decorated": true},
    {"id": 31, "pid": 900, "type": "DESKTOP", "frame": [0, 0, 1920, 1080], "shown": true,
     "decorated": false}
  ]
})";

// The reference points into reading.windows, so the reading has to outlive it. A missing id
// throws, which GoogleTest reports as a failure of the running test, so callers need no check.
const platform::ListedWindow& Listed(const platform::ScreenReading& reading, platform::WindowHandle id) {
  for (const platform::ListedWindow& window : reading.windows)
    if (window.handle == id) return window;
  throw std::runtime_error("window " + std::to_string(id) + " is not listed");
}

TEST(ParseReading, DesktopMonitorsCursorAndFocusAsTheyCame) {
  const platform::ScreenReading reading = ParseReading(kReading);
  EXPECT_EQ(reading.desktop, (Rect{-1280, 0, 1920, 1080}));
  EXPECT_EQ(reading.monitors, (std::vector<Rect>{{-1280, 56, 0, 1080}, {0, 0, 1920, 1080}}));
  // The JSON gives just a position for the cursor, so its handle stays 0.
  EXPECT_EQ(reading.cursor.cursor, 0u);
  EXPECT_EQ(reading.cursor.x, 140);
  EXPECT_EQ(reading.cursor.y, 260);
  // Fatal on mismatch, because front() and back() below are undefined on an empty vector.
  ASSERT_EQ(reading.windows.size(), 12u);
  // Topmost first, as listed.
  EXPECT_EQ(reading.windows.front().handle, 21u);
  EXPECT_EQ(reading.windows.back().handle, 31u);
  EXPECT_EQ(reading.foreground.handle, 10u);
  // Focus 10 is found among the windows, and the foreground's bounds and facts are those of the
  // listed window 10.
  EXPECT_EQ(reading.foregroundListedAs, 10u);
  EXPECT_EQ(reading.foreground.bounds, (Rect{50, 40, 850, 640}));
  ASSERT_TRUE(reading.foreground.facts);
  EXPECT_EQ(reading.foreground.facts->process, 500u);
  EXPECT_TRUE(reading.foreground.facts->captioned);
}

TEST(ParseReading, EachWindowsClassFactsAndFrame) {
  const platform::ScreenReading reading = ParseReading(kReading);
  struct Case {
    platform::WindowHandle id;
    const char* className;
    bool shown;
    bool captioned;
    std::uint64_t process;
    platform::WindowHandle owner;
  };
  // Shown menus (DROPDOWN_MENU, POPUP_MENU, COMBO) get "#32768", the Win32 menu class. Closed menu
  // 25 has the same type as 21 but gets an empty class. A NORMAL window counts as captioned even
  // when undecorated (26), while the undecorated DESKTOP doesn't (31). The owner is transientFor,
  // with 0 for none.
  for (const Case& c : {
           Case{21, "#32768", true, false, 500, 10},
           Case{22, "#32768", true, false, 500, 0},
           Case{23, "", true, false, 500, 0},
           Case{24, "#32768", true, false, 700, 0},
           Case{25, "", false, false, 600, 0},  // a closed menu
           Case{26, "", true, true, 500, 0},    // its own title bar: still a main window
           Case{10, "", true, true, 500, 0},
           Case{11, "", true, true, 500, 10},
           Case{31, "", true, false, 900, 0},
       }) {
    const platform::ListedWindow& window = Listed(reading, c.id);
    EXPECT_EQ(window.className, c.className) << c.id;
    ASSERT_TRUE(window.facts) << c.id;
    EXPECT_EQ(window.facts->shown, c.shown) << c.id;
    EXPECT_EQ(window.facts->captioned, c.captioned) << c.id;
    EXPECT_FALSE(window.facts->clickThrough) << c.id;
    EXPECT_EQ(window.facts->process, c.process) << c.id;
    EXPECT_EQ(window.facts->thread, 0u) << c.id;
    EXPECT_EQ(window.facts->owner, c.owner) << c.id;
    // Checked before the dereference below. The JSON has one frame per window, so it serves as
    // both bounds and visible frame.
    ASSERT_TRUE(window.visibleFrame) << c.id;
    EXPECT_EQ(*window.visibleFrame, window.bounds) << c.id;
  }
  EXPECT_EQ(Listed(reading, 24).bounds, (Rect{-600, 300, -500, 400}));
}

// What a capture keeps of the reading: the mapping as the capture's own
// rules see it.
TEST(ParseReading, TheCaptureKeepsTheFocusedWindowItsPopupsAndOpenMenus) {
  const platform::ScreenReading reading = ParseReading(kReading);
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  // The foreground window is appended after the menus and popups, so 10 ends the kept list
  // although the reading has it ninth of twelve.
  AppendWindow(table, reading.foreground.handle);
  // Slot 0 of the table holds the count and the handles follow from slot 1; here the count is 6,
  // so slots 1 to 6 are copied.
  const std::vector<platform::WindowHandle> kept(table.begin() + 1, table.begin() + 1 + table[0]);
  // Open menus of any program, the tooltip of gedit and the one transient
  // for it; not the closed menu, the hidden tooltip, the other main window,
  // the dialog below it, the desktop.
  EXPECT_EQ(kept, (std::vector<platform::WindowHandle>{21, 22, 23, 24, 27, 10}));
  const Region region = KeptRegion(reading, table);
  // The smallest box around the six kept frames: left -600 comes from combo menu 24, and top 40,
  // right 850 and bottom 640 from the focused window 10.
  EXPECT_EQ(region.BoundingBox(reading.desktop), (Rect{-600, 40, 850, 640}));
}

// Focus 0, a focus of 77 that no window has, and no focus at all come to the same: without a
// foreground window, tooltip 5 has nothing to belong to and drops out, while menu 6 stays. The
// texts also show that monitors, cursor, decorated and transientFor may be left out.
TEST(ParseReading, AFocusThatIsNotListedKeepsOnlyMenus) {
  for (const char* json : {
           R"({"desktop": [0, 0, 800, 600], "focus": 0, "windows": [
                {"id": 5, "pid": 1, "type": "TOOLTIP", "frame": [0, 0, 10, 10], "shown": true},
                {"id": 6, "pid": 1, "type": "POPUP_MENU", "frame": [0, 0, 10, 10], "shown": true}]})",
           R"({"desktop": [0, 0, 800, 600], "focus": 77, "windows": [
                {"id": 5, "pid": 1, "type": "TOOLTIP", "frame": [0, 0, 10, 10], "shown": true},
                {"id": 6, "pid": 1, "type": "POPUP_MENU", "frame": [0, 0, 10, 10], "shown": true}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [
                {"id": 5, "pid": 1, "type": "TOOLTIP", "frame": [0, 0, 10, 10], "shown": true},
                {"id": 6, "pid": 1, "type": "POPUP_MENU", "frame": [0, 0, 10, 10], "shown": true}]})",
       }) {
    const platform::ScreenReading reading = ParseReading(json);
    EXPECT_EQ(reading.foregroundListedAs, 0u) << json;
    EXPECT_TRUE(reading.monitors.empty()) << json;
    TWindowTable table{};
    CollectMenuWindows(reading, table);
    ASSERT_EQ(table[0], 1u) << json;
    EXPECT_EQ(table[1], 6u) << json;
  }
}

// desktop and windows are required, as are id and frame in a window. Optional fields are still
// checked when present, so a cursor of one number is refused. Coordinates have to be whole and fit
// a 32-bit int: 600.5 fails, and so does 3000000000, above 2147483647. An id has to be a positive
// number, not a string, and shown a boolean, which 1 is not.
TEST(ParseReading, TextThatIsNoReadingIsAnError) {
  for (const char* json : {
           "",
           "not json",
           "[]",
           R"({"windows": []})",
           R"({"desktop": [0, 0, 800], "windows": []})",
           R"({"desktop": [0, 0, 800, 600.5], "windows": []})",
           R"({"desktop": [0, 0, 800, 3000000000], "windows": []})",
           R"({"desktop": [0, 0, "800", 600], "windows": []})",
           R"({"desktop": [0, 0, 800, 600]})",
           R"({"desktop": [0, 0, 800, 600], "windows": {}})",
           R"({"desktop": [0, 0, 800, 600], "monitors": [[0, 0, 1]], "windows": []})",
           R"({"desktop": [0, 0, 800, 600], "cursor": [1], "windows": []})",
           R"({"desktop": [0, 0, 800, 600], "windows": [7]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": 0, "frame": [0, 0, 1, 1]}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": -3, "frame": [0, 0, 1, 1]}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "9", "frame": [0, 0, 1, 1]}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": 9}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": 9, "frame": [0, 0, 1, 1], "shown": 1}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": 9, "pid": 1e300, "frame": [0, 0, 1, 1]}]})",
       }) {
    try {
      ParseReading(json);
      ADD_FAILURE() << "accepted: " << json;
    } catch (const Error& e) {
      // rfind at position 0 is a prefix test: the message must start with kMalformedReading and
      // may go on with details.
      EXPECT_EQ(std::string(e.what()).rfind(kMalformedReading, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace vistrel::gnome
