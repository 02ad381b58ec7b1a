#include "capture/window_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "capture/capture_screen.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using platform::WindowFacts;
using platform::WindowHandle;
using testing::FakeScreen;

constexpr const char* kMenu = "#32768";
constexpr Rect kForegroundBounds{10, 10, 40, 30};

// The foreground program: process 7, its windows run by thread 70.
WindowFacts Program(std::uint64_t process = 7, std::uint64_t thread = 70) {
  WindowFacts facts;
  facts.shown = true;
  facts.process = process;
  facts.thread = thread;
  return facts;
}

WindowFacts Captioned() {
  WindowFacts facts = Program();
  facts.captioned = true;
  return facts;
}

// The windows a walk over the screen put into the table, in order.
std::vector<WindowHandle> Collected(FakeScreen& screen) {
  TWindowTable table{};
  CollectMenuWindows(screen.ReadScreen(FakeScreen::kApplication), table);
  return {table.begin() + 1, table.begin() + 1 + table[0]};
}

struct PopupCase {
  const char* name;
  WindowFacts facts;
  Rect bounds;
  bool belowForeground;
  bool kept;
};

WindowFacts With(WindowFacts facts, void (*change)(WindowFacts&)) {
  change(facts);
  return facts;
}

// Foreground window 0x1001 with its facts given by Captioned(); the popup is
// listed above it unless said otherwise.
const PopupCase kPopupCases[] = {
    {"captionless window of the same program's thread", Program(), {35, 25, 60, 45}, false, true},
    {"opened for the foreground window by another program (an input method's list)",
     With(Program(9, 90), [](WindowFacts& f) { f.owner = 0x1001; }), {35, 25, 60, 45}, false, true},
    {"hidden", With(Program(), [](WindowFacts& f) { f.shown = false; }), {35, 25, 60, 45}, false, false},
    {"a modeless dialog of its own beside the window", Captioned(), {45, 5, 60, 20}, false, false},
    {"click-through shadow",
     With(Program(), [](WindowFacts& f) { f.clickThrough = true; }), {35, 25, 60, 45}, false, false},
    {"another program's notification", Program(9, 90), {40, 30, 64, 48}, false, false},
    {"the same process's other thread (the taskbar beside a folder window)", Program(7, 71),
     {0, 40, 64, 48}, false, false},
    {"no area", Program(), {35, 25, 35, 45}, false, false},
    {"reversed, so no area", Program(), {60, 45, 35, 25}, false, false},
    {"below the foreground window", Program(), {35, 25, 60, 45}, true, false},
    {"process unknown on both sides", Program(0, 0), {35, 25, 60, 45}, false, false},
};

TEST(StandsOverForeground, KeepsThePopupsOfTheForegroundProgramAndLeavesOutTheRest) {
  for (const PopupCase& c : kPopupCases) {
    SCOPED_TRACE(c.name);
    FakeScreen screen(64, 48);
    WindowHandle popup = 0;
    if (!c.belowForeground) popup = screen.AddWindow("Popup", c.bounds, c.facts);
    screen.foreground = screen.AddWindow("Main", kForegroundBounds, Captioned());
    if (c.belowForeground) popup = screen.AddWindow("Popup", c.bounds, c.facts);
    // Where the popup's process is unknown, so is the foreground's.
    if (c.facts.process == 0) screen.windows.back().facts->process = 0;
    EXPECT_EQ(Collected(screen), c.kept ? std::vector<WindowHandle>{popup} : std::vector<WindowHandle>{});
  }
}

TEST(StandsOverForeground, WindowsOfWhichTheSystemTellsNothingAreLeftOut) {
  FakeScreen screen(64, 48);
  screen.AddWindow("ComboLBox", {35, 25, 60, 45});
  screen.foreground = screen.AddWindow("Main", kForegroundBounds, Captioned());
  EXPECT_TRUE(Collected(screen).empty());
}

TEST(StandsOverForeground, NothingButMenusIsKeptWithoutAForegroundWindow) {
  FakeScreen screen(64, 48);
  const WindowHandle menu = screen.AddWindow(kMenu, {1, 1, 5, 5});
  screen.AddWindow("Popup", {35, 25, 60, 45}, Program());
  screen.foreground = 0;
  EXPECT_EQ(Collected(screen), std::vector<WindowHandle>{menu});
}

// Menus of the menu class keep their own rule: any program's, hidden ones,
// below the foreground window too, whatever the system tells of them; they
// and the popups come in Z order.
TEST(StandsOverForeground, MenuClassRuleIsUnchangedAndBothComeInZOrder) {
  FakeScreen screen(64, 48);
  WindowFacts hidden = Program(9, 90);
  hidden.shown = false;
  const WindowHandle otherProgramsMenu = screen.AddWindow(kMenu, {50, 40, 60, 45}, hidden);
  const WindowHandle tooltip = screen.AddWindow("tooltips_class32", {12, 31, 30, 36}, Program());
  const WindowHandle menu = screen.AddWindow(kMenu, {2, 2, 4, 4});
  screen.foreground = screen.AddWindow("Main", kForegroundBounds, Captioned());
  const WindowHandle menuBelow = screen.AddWindow(kMenu, {2, 40, 4, 44});
  screen.AddWindow("Popup", {35, 25, 60, 45}, Program());  // below: left out
  EXPECT_EQ(Collected(screen),
            (std::vector<WindowHandle>{otherProgramsMenu, tooltip, menu, menuBelow}));
}

// On X11 the foreground window is a client inside its window manager's frame;
// the frame is what the walk lists.
TEST(StandsOverForeground, AboveMeansAboveTheFrameThatHoldsTheForegroundClient) {
  FakeScreen screen(64, 48);
  WindowFacts tooltipFacts = Program(0, 0);
  constexpr WindowHandle kClient = 0x7777;
  tooltipFacts.owner = kClient;  // WM_TRANSIENT_FOR the client
  const WindowHandle tooltip = screen.AddWindow("", {12, 31, 30, 36}, tooltipFacts);
  const WindowHandle frame = screen.AddWindow("", kForegroundBounds, Captioned());
  screen.AddWindow("", {40, 40, 50, 45}, tooltipFacts);  // below the frame
  screen.frames.push_back({kClient, frame});
  screen.unlistedFacts.push_back({kClient, Program(0, 0)});
  screen.foreground = kClient;
  EXPECT_EQ(Collected(screen), std::vector<WindowHandle>{tooltip});
}

TEST(StandsOverForeground, ManyWindowsOfTheProgramBelowTheForegroundAreAllLeftOut) {
  FakeScreen screen(64, 48);
  const WindowHandle menu = screen.AddWindow(kMenu, {1, 1, 5, 5});
  screen.foreground = screen.AddWindow("Main", kForegroundBounds, Captioned());
  for (int i = 0; i < 20; ++i) screen.AddWindow("Below", {0, 0, 64, 48}, Program());
  EXPECT_EQ(Collected(screen), std::vector<WindowHandle>{menu});
}

TEST(StandsOverForeground, PopupsShareTheTableLimitWithTheMenus) {
  FakeScreen screen(64, 48);
  for (int i = 0; i < 250; ++i) screen.AddWindow(kMenu, {i % 60, 0, i % 60 + 1, 1});
  for (int i = 0; i < 249; ++i) screen.AddWindow("Popup", {i % 60, 2, i % 60 + 1, 3}, Program());
  screen.foreground = screen.AddWindow("Main", kForegroundBounds, Captioned());
  EXPECT_EQ(Collected(screen).size(), 499u);

  screen.windows.insert(screen.windows.begin(), {0x9999, "Popup", {0, 4, 1, 5}, std::nullopt, Program()});
  TWindowTable table{};
  try {
    CollectMenuWindows(screen.ReadScreen(FakeScreen::kApplication), table);
    AppendWindow(table, screen.foreground);
    FAIL() << "no error";
  } catch (const RangeCheckError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

// A combo box's list hanging below its dialog is in the picture; the gap
// beside it is white, the window behind it is not.
TEST(StandsOverForeground, CaptureHoldsTheDialogAndItsListWhiteBesideThem) {
  FakeScreen screen(64, 48);
  testing::FakeFiles files;
  testing::FakeClipboard clipboard;
  struct View final : CaptureView {
    void ShowPicture(std::shared_ptr<const Bitmap> picture) override { shown = std::move(picture); }
    std::shared_ptr<const Bitmap> shown;
  } view;
  screen.AddWindow("ComboLBox", {20, 25, 50, 45}, Program());
  screen.foreground = screen.AddWindow("#32770", {10, 10, 40, 30}, Captioned());
  screen.AddWindow("Behind", {0, 0, 64, 48}, Captioned());
  ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
  capturer.CaptureScreen(view);
  const Bitmap& picture = *view.shown;
  ASSERT_EQ(picture.Width(), 40);
  ASSERT_EQ(picture.Height(), 35);
  const auto screenAt = [&](std::int32_t x, std::int32_t y) { return screen.ScreenPixel(x, y) | 0xFF000000u; };
  EXPECT_EQ(picture.Pixel(0, 0), screenAt(10, 10));     // the dialog
  EXPECT_EQ(picture.Pixel(39, 34), screenAt(49, 44));   // the list's far corner
  EXPECT_EQ(picture.Pixel(0, 34), picture.WhitePixel());  // beside the list, below the dialog
  EXPECT_EQ(picture.Pixel(39, 0), picture.WhitePixel());  // beside the dialog, above the list
}

}  // namespace
}  // namespace vistrel
