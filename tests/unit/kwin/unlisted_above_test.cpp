#include "platform/kwin/unlisted_above.h"

#include <gtest/gtest.h>

#include <vector>

#include "capture/window_table.h"
#include "platform/kwin/reading_json.h"

namespace vistrel::kwin {
namespace {

// KWin's reading of a focused X11 program ({x}, pid 700) and a Wayland one
// below it; the script sees neither the X11 program's menu nor anything
// else Xwayland keeps unmanaged.
constexpr const char* kReading = R"({
  "desktop": [0, 0, 1280, 800], "cursor": [0, 0], "focus": "{x}",
  "windows": [
    {"id": "{x}", "pid": 700, "caption": "xterm", "popup": false, "menu": false, "decorated": true,
     "shown": true, "frame": [400, 220, 880, 580], "transientFor": ""},
    {"id": "{w}", "pid": 900, "caption": "Form1", "popup": false, "menu": false, "decorated": true,
     "shown": true, "frame": [0, 0, 300, 300], "transientFor": ""}]})";

platform::ListedWindow Unmanaged(platform::WindowHandle xid, std::uint64_t pid, platform::WindowHandle owner,
                                 const Rect& rect, bool menu) {
  platform::ListedWindow window;
  window.handle = xid;
  if (menu) window.className = platform::kMenuWindowClass;
  platform::WindowFacts facts;
  facts.shown = true;
  facts.process = pid;
  facts.owner = owner;
  window.facts = facts;
  window.bounds = rect;
  window.visibleFrame = rect;
  return window;
}

std::vector<platform::WindowHandle> Kept(const platform::ScreenReading& reading) {
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  AppendWindow(table, reading.foreground.handle);
  return {table.begin() + 1, table.begin() + 1 + table[0]};
}

TEST(PutUnlistedAbove, XwaylandMenusOnTopWithHandlesOfTheirOwnAreKeptAsOnX11) {
  platform::ScreenReading reading = ParseKWinReading(kReading);
  // Xwayland's ids could be any number, the reading's own handles too: a
  // submenu transient for its menu, the menu itself, another program's
  // untyped popup, and a window standing for an X11 window KWin manages.
  PutUnlistedAbove(reading, {Unmanaged(0x600040, 0, 0x600038, {600, 300, 700, 400}, true),
                             Unmanaged(0x600038, 0, 0, {500, 100, 760, 800}, true),
                             Unmanaged(1, 333, 0, {0, 0, 10, 10}, false),
                             Unmanaged(0x800000, 700, 0x600010, {410, 230, 420, 240}, false)});
  ASSERT_EQ(reading.windows.size(), 6u);
  EXPECT_EQ(reading.windows[0].handle, 3u);
  EXPECT_EQ(reading.windows[1].handle, 4u);
  EXPECT_EQ(reading.windows[0].facts->owner, 4u);
  EXPECT_EQ(reading.windows[2].handle, 5u);
  EXPECT_EQ(reading.windows[3].facts->owner, 0u);
  EXPECT_EQ(reading.windows[4].handle, 1u);
  EXPECT_EQ(reading.foreground.handle, 1u);
  // The open menus, and the foreground program's popup by its process.
  EXPECT_EQ(Kept(reading), (std::vector<platform::WindowHandle>{3, 4, 6, 1}));
}

TEST(PutUnlistedAbove, NothingUnlistedLeavesTheReadingAsItIs) {
  platform::ScreenReading reading = ParseKWinReading(kReading);
  PutUnlistedAbove(reading, {});
  ASSERT_EQ(reading.windows.size(), 2u);
  EXPECT_EQ(Kept(reading), (std::vector<platform::WindowHandle>{1}));
}

}  // namespace
}  // namespace vistrel::kwin
