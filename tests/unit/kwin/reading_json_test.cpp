#include "platform/kwin/reading_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_area.h"
#include "capture/window_table.h"
#include "platform/kwin/kwin_texts.h"
#include "support/errors.h"

namespace vistrel::kwin {
namespace {

// What the companion script sends on KWin 5.27 (docs/kwin-companion.md): a
// focused Wayland program ({w}, pid 500) with its open menu and submenu
// (xdg_popups: popup, no menu type; the submenu transient for nothing), a
// tooltip of a program in front of nobody (pid 800) transient for {w}, a
// hidden popup of its own, a second main window of its own drawing its title
// bar itself, an X11 program's open combo list (menu), a closed X11 menu; a
// dialog of {w} below it; the desktop; the focused window listed after the
// popups transient for it.
constexpr const char* kReading = R"({
  "desktop": [-1280, 0, 1920, 1080],
  "monitors": [[-1280, 56, 0, 1080], [0, 0, 1920, 1080]],
  "cursor": [140, 260],
  "focus": "{w}",
  "windows": [
    {"id": "{menu}", "pid": 500, "caption": "", "popup": true, "menu": false, "decorated": false,
     "shown": true, "frame": [100, 120, 300, 400], "transientFor": "{w}"},
    {"id": "{sub}", "pid": 500, "caption": "", "popup": true, "menu": false, "decorated": false,
     "shown": true, "frame": [300, 200, 420, 300], "transientFor": ""},
    {"id": "{tip}", "pid": 800, "caption": "", "popup": true, "menu": false, "decorated": false,
     "shown": true, "frame": [600, 600, 650, 620], "transientFor": "{w}"},
    {"id": "{hidden}", "pid": 500, "caption": "", "popup": true, "menu": false, "decorated": false,
     "shown": false, "frame": [620, 620, 660, 640], "transientFor": "{w}"},
    {"id": "{second}", "pid": 500, "caption": "Second", "popup": false, "menu": false, "decorated": false,
     "shown": true, "frame": [700, 100, 900, 300], "transientFor": ""},
    {"id": "{combo}", "pid": 700, "caption": "", "popup": true, "menu": true, "decorated": false,
     "shown": true, "frame": [-600, 300, -500, 400], "transientFor": ""},
    {"id": "{closed}", "pid": 600, "caption": "", "popup": true, "menu": true, "decorated": false,
     "shown": false, "frame": [1000, 100, 1100, 200], "transientFor": ""},
    {"id": "{w}", "pid": 500, "caption": "Menus", "popup": false, "menu": false, "decorated": true,
     "shown": true, "frame": [50, 40, 850, 640], "transientFor": ""},
    {"id": "{dialog}", "pid": 500, "caption": "Open", "popup": false, "menu": false, "decorated": true,
     "shown": true, "frame": [60, 60, 400, 300], "transientFor": "{w}"},
    {"id": "{desktop}", "pid": 900, "caption": "plasmashell", "popup": false, "menu": false,
     "decorated": false, "shown": true, "frame": [0, 0, 1920, 1080], "transientFor": ""}
  ]
})";

// Handles are the places in the list, from 1.
enum : platform::WindowHandle { kMenu = 1, kSub, kTip, kHidden, kSecond, kCombo, kClosed, kWindow, kDialog, kDesktop };

TEST(ParseKWinReading, DesktopMonitorsCursorAndTheFocusedWindow) {
  const platform::ScreenReading reading = ParseKWinReading(kReading);
  EXPECT_EQ(reading.desktop, (Rect{-1280, 0, 1920, 1080}));
  EXPECT_EQ(reading.monitors, (std::vector<Rect>{{-1280, 56, 0, 1080}, {0, 0, 1920, 1080}}));
  EXPECT_EQ(reading.cursor.cursor, 0u);
  EXPECT_EQ(reading.cursor.x, 140);
  EXPECT_EQ(reading.cursor.y, 260);
  ASSERT_EQ(reading.windows.size(), 10u);
  EXPECT_EQ(reading.foreground.handle, kWindow);
  EXPECT_EQ(reading.foregroundListedAs, kWindow);
  EXPECT_EQ(reading.foreground.bounds, (Rect{50, 40, 850, 640}));
}

TEST(ParseKWinReading, EachWindowsClassFactsAndOwner) {
  const platform::ScreenReading reading = ParseKWinReading(kReading);
  struct Case {
    platform::WindowHandle handle;
    const char* className;
    bool shown;
    bool captioned;
    std::uint64_t process;
    platform::WindowHandle owner;
  };
  for (const Case& c : {
           Case{kMenu, "", true, false, 500, kWindow},  // listed before its owner
           Case{kSub, "", true, false, 500, 0},
           Case{kTip, "", true, false, 800, kWindow},
           Case{kHidden, "", false, false, 500, kWindow},
           Case{kSecond, "", true, true, 500, 0},  // no popup: a window of its own
           Case{kCombo, "#32768", true, false, 700, 0},
           Case{kClosed, "", false, false, 600, 0},  // a closed menu
           Case{kWindow, "", true, true, 500, 0},
           Case{kDialog, "", true, true, 500, kWindow},
           Case{kDesktop, "", true, true, 900, 0},
       }) {
    const platform::ListedWindow& window = reading.windows.at(c.handle - 1);
    EXPECT_EQ(window.handle, c.handle);
    EXPECT_EQ(window.className, c.className) << c.handle;
    ASSERT_TRUE(window.facts) << c.handle;
    EXPECT_EQ(window.facts->shown, c.shown) << c.handle;
    EXPECT_EQ(window.facts->captioned, c.captioned) << c.handle;
    EXPECT_EQ(window.facts->process, c.process) << c.handle;
    EXPECT_EQ(window.facts->owner, c.owner) << c.handle;
    ASSERT_TRUE(window.visibleFrame) << c.handle;
    EXPECT_EQ(*window.visibleFrame, window.bounds) << c.handle;
  }
}

// The rules the X11 capture keeps: open menus of any program; the focused
// program's own captionless popups above it, and those transient for it.
TEST(ParseKWinReading, TheCaptureKeepsTheFocusedWindowItsPopupsAndOpenMenus) {
  const platform::ScreenReading reading = ParseKWinReading(kReading);
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  AppendWindow(table, reading.foreground.handle);
  const std::vector<platform::WindowHandle> kept(table.begin() + 1, table.begin() + 1 + table[0]);
  EXPECT_EQ(kept, (std::vector<platform::WindowHandle>{kMenu, kSub, kTip, kCombo, kWindow}));
  EXPECT_EQ(KeptRegion(reading, table).BoundingBox(reading.desktop), (Rect{-600, 40, 850, 640}));
}

TEST(ParseKWinReading, AFocusThatIsNotListedKeepsOnlyMenus) {
  for (const char* focus : {R"("")", R"("{gone}")", "null"}) {
    const std::string json = std::string(R"({"desktop": [0, 0, 800, 600], "focus": )") + focus +
                             R"(, "windows": [
        {"id": "{a}", "pid": 1, "popup": true, "frame": [0, 0, 10, 10], "shown": true},
        {"id": "{b}", "pid": 1, "popup": true, "menu": true, "frame": [0, 0, 10, 10], "shown": true}]})";
    const platform::ScreenReading reading = ParseKWinReading(json);
    EXPECT_EQ(reading.foregroundListedAs, 0u) << json;
    TWindowTable table{};
    CollectMenuWindows(reading, table);
    ASSERT_EQ(table[0], 1u) << json;
    EXPECT_EQ(table[1], 2u) << json;
  }
}

TEST(ParseKWinReading, TextThatIsNoReadingIsAnError) {
  for (const char* json : {
           "",
           "not json",
           "[]",
           R"({"windows": []})",
           R"({"desktop": [0, 0, 800, 600.5], "windows": []})",
           R"({"desktop": [0, 0, 800, 600]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [7]})",
           R"({"desktop": [0, 0, 800, 600], "focus": 3, "windows": []})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "", "frame": [0, 0, 1, 1]}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": 9, "frame": [0, 0, 1, 1]}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "{a}"}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "{a}", "frame": [0, 0, 1, 1], "popup": 1}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "{a}", "frame": [0, 0, 1, 1], "transientFor": 2}]})",
           R"({"desktop": [0, 0, 800, 600], "windows": [{"id": "{a}", "pid": -1, "frame": [0, 0, 1, 1]}]})",
       }) {
    try {
      ParseKWinReading(json);
      ADD_FAILURE() << "accepted: " << json;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(kMalformedReading, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace vistrel::kwin
