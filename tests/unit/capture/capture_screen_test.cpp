#include "capture/capture_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "fakes/fake_clipboard.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "graphics/bmp_writer.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using testing::FakeClipboard;
using testing::FakeFiles;
using testing::FakeScreen;

constexpr std::int32_t kDesktopWidth = 64;
constexpr std::int32_t kDesktopHeight = 48;
constexpr const char* kMenu = "#32768";

// The picture as the view got it, pixel by pixel.
struct Shown {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pixels;
};

class RecordingView final : public CaptureView {
 public:
  void ShowPicture(std::shared_ptr<const Bitmap> shared) override {
    const Bitmap& picture = *shared;
    if (events) events->push_back("shown");
    Shown shown{picture.Width(), picture.Height(), {}};
    if (picture.HasPicture())
      for (std::int32_t y = 0; y < picture.Height(); ++y)
        for (std::int32_t x = 0; x < picture.Width(); ++x) shown.pixels.push_back(picture.Pixel(x, y));
    pictures.push_back(std::move(shown));
  }
  std::vector<Shown> pictures;
  std::vector<std::string>* events = nullptr;
};

// What the clip-draw-move-crop sequence gives, worked out pixel by pixel from
// the window rectangles alone: the bounding box of the covered desktop
// pixels; covered pixels show the screen, the rest of the box is white.
Shown Reference(FakeScreen& screen, const std::vector<Rect>& rects, std::uint32_t white,
                std::uint32_t fourthByte) {
  const auto covered = [&](std::int32_t x, std::int32_t y) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
      const Rect n{std::min(r.left, r.right), std::min(r.top, r.bottom),
                   std::max(r.left, r.right), std::max(r.top, r.bottom)};
      return n.Contains(x, y);
    });
  };
  std::int32_t left = kDesktopWidth, top = kDesktopHeight, right = 0, bottom = 0;
  for (std::int32_t y = 0; y < kDesktopHeight; ++y)
    for (std::int32_t x = 0; x < kDesktopWidth; ++x)
      if (covered(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  if (right <= left) return {0, 0, {}};
  Shown shown{right - left, bottom - top, {}};
  for (std::int32_t y = top; y < bottom; ++y)
    for (std::int32_t x = left; x < right; ++x)
      shown.pixels.push_back(covered(x, y) ? screen.ScreenPixel(x, y) | fourthByte : white);
  return shown;
}

}  // namespace

void PrintTo(const PixelFormat& format, std::ostream* out) {
  *out << format.bitsPerPixel << " bits per pixel";
}

namespace {

PixelFormat Palette8() {
  PixelFormat format{8, {}};
  for (int i = 0; i < 256; ++i)
    format.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), 0});
  format.palette[200] = {255, 255, 255, 0};
  return format;
}

struct Scene {
  const char* name;
  Rect foreground;
  std::vector<std::pair<std::string, Rect>> others;  // Z order, topmost first
};

const Scene kScenes[] = {
    {"no menu", {10, 5, 30, 20}, {}},
    {"menu beside the window leaves a white gap", {4, 4, 20, 16}, {{kMenu, {30, 10, 44, 40}}}},
    {"menu overlapping the window", {4, 4, 30, 20}, {{kMenu, {25, 15, 40, 35}}}},
    {"window past every edge is cut to the desktop", {-8, -3, 70, 60}, {}},
    {"window past the left edge with a menu below", {-20, 2, 10, 12}, {{kMenu, {5, 30, 15, 47}}}},
    {"tooltip and combo list the system tells nothing of add nothing",
     {10, 10, 20, 20},
     {{"tooltips_class32", {0, 0, 64, 5}}, {"ComboLBox", {40, 30, 60, 47}}}},
    {"hidden menus and other programs' menus count",
     {10, 10, 20, 20},
     {{kMenu, {50, 40, 60, 45}}, {"Notepad", {0, 0, 64, 48}}, {kMenu, {2, 2, 4, 4}}}},
    {"menu class compared exactly", {10, 10, 20, 20}, {{"#327680", {40, 30, 60, 47}}}},
    {"reversed rectangle is put in order", {30, 20, 10, 5}, {}},
    {"window covering the whole desktop", {0, 0, kDesktopWidth, kDesktopHeight}, {}},
};

class CaptureScenes : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(CaptureScenes, PictureIsTheCoveredDesktopCroppedToItsBoxWithWhiteGaps) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    FakeScreen screen(kDesktopWidth, kDesktopHeight, GetParam());
    FakeFiles files;
    FakeClipboard clipboard;
    RecordingView view;
    ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
    // A first capture of the whole desktop leaves its pixels in the memory the
    // next capture reuses: the white gaps must be painted, not assumed.
    screen.foreground = screen.AddWindow("Explorer", {0, 0, kDesktopWidth, kDesktopHeight});
    capturer.CaptureScreen(view);
    screen.windows.clear();

    std::vector<Rect> rects;
    for (const auto& [cls, bounds] : scene.others) {
      screen.AddWindow(cls, bounds);
      if (cls == kMenu) rects.push_back(bounds);
    }
    screen.foreground = screen.AddWindow("Notepad", scene.foreground);
    rects.push_back(scene.foreground);
    capturer.CaptureScreen(view);

    const Bitmap probe(GetParam());
    const std::uint32_t fourth = GetParam().bitsPerPixel == 32 ? 0xFF000000u : 0;
    const Shown expected = Reference(screen, rects, probe.WhitePixel(), fourth);
    ASSERT_EQ(view.pictures.size(), 2u);
    EXPECT_EQ(view.pictures[1].width, expected.width);
    EXPECT_EQ(view.pictures[1].height, expected.height);
    EXPECT_EQ(view.pictures[1].pixels, expected.pixels);
    EXPECT_EQ(screen.readAskedOf, FakeScreen::kApplication);
  }
}

INSTANTIATE_TEST_SUITE_P(AtEveryDepth, CaptureScenes,
                         ::testing::Values(PixelFormat{32, {}}, PixelFormat{24, {}},
                                           PixelFormat{16, {}}, Palette8()),
                         [](const auto& info) { return std::to_string(info.param.bitsPerPixel) + "bit"; });

class FailedCopy : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(FailedCopy, RefusedCopyAfterAGoodCaptureGivesWhiteUnderTheCursorNeverTheEarlierPixels) {
  FakeScreen screen(kDesktopWidth, kDesktopHeight, GetParam());
  FakeFiles files;
  FakeClipboard clipboard;
  RecordingView view;
  ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  screen.cursor = {0x77, 12, 8};
  capturer.CaptureScreen(view);
  screen.copyFails = true;
  files.tick = 2;
  capturer.CaptureScreen(view);

  // White as a fresh picture of the format is, with the cursor's block drawn
  // (the crop makes the 32-bit fourth byte opaque).
  Bitmap expected(GetParam());
  expected.SetSize(20, 15);
  const std::uint32_t fourth = GetParam().bitsPerPixel == 32 ? 0xFF000000u : 0;
  for (std::int32_t y = 3; y < 5; ++y)
    for (std::int32_t x = 2; x < 5; ++x) expected.SetPixel(x, y, FakeScreen::kCursorPixel | fourth);
  std::vector<std::uint32_t> expectedPixels;
  for (std::int32_t y = 0; y < 15; ++y)
    for (std::int32_t x = 0; x < 20; ++x) expectedPixels.push_back(expected.Pixel(x, y));

  ASSERT_EQ(view.pictures.size(), 2u);
  EXPECT_NE(view.pictures[0].pixels, expectedPixels) << "the first capture showed the screen";
  EXPECT_EQ(view.pictures[1].width, 20);
  EXPECT_EQ(view.pictures[1].height, 15);
  EXPECT_EQ(view.pictures[1].pixels, expectedPixels);
  EXPECT_EQ(files.files.at("C:\\Tools\\Cap2.bmp"), EncodeBmp(expected));
}

INSTANTIATE_TEST_SUITE_P(AtEveryDepth, FailedCopy,
                         ::testing::Values(PixelFormat{32, {}}, PixelFormat{24, {}},
                                           PixelFormat{16, {}}, Palette8()),
                         [](const auto& info) { return std::to_string(info.param.bitsPerPixel) + "bit"; });

class CaptureTest : public ::testing::Test {
 protected:
  FakeScreen screen{kDesktopWidth, kDesktopHeight};
  FakeFiles files;
  FakeClipboard clipboard;
  RecordingView view;
  ScreenCapturer capturer{screen, files, files, files.destination, clipboard, FakeScreen::kApplication};
};

TEST_F(CaptureTest, SavedFileIsTheShownPictureUnderTheExecutablesNameAndTick) {
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  files.tick = 4294967295u;
  capturer.CaptureScreen(view);
  ASSERT_EQ(files.files.size(), 1u);
  const auto& [name, bytes] = *files.files.begin();
  EXPECT_EQ(name, "C:\\Tools\\Cap4294967295.bmp");
  Bitmap shown(PixelFormat{32, {}});
  shown.SetSize(view.pictures[0].width, view.pictures[0].height);
  for (std::int32_t i = 0; i < shown.Width() * shown.Height(); ++i)
    shown.SetPixel(i % shown.Width(), i / shown.Width(), view.pictures[0].pixels[i]);
  EXPECT_EQ(bytes, EncodeBmp(shown));
  EXPECT_EQ(bytes.size(), 54u + 20 * 15 * 4);
}

TEST_F(CaptureTest, WindowWhollyOffTheDesktopGivesAnEmptyPictureAZeroByteFileAndNoClipboard) {
  screen.foreground = screen.AddWindow("Notepad", {100, 100, 300, 200});
  capturer.CaptureScreen(view);
  ASSERT_EQ(view.pictures.size(), 1u);
  EXPECT_EQ(view.pictures[0].width, 0);
  EXPECT_EQ(view.pictures[0].height, 0);
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_TRUE(files.files.begin()->second.empty());
  EXPECT_EQ(clipboard.pictures, 0);
}

TEST_F(CaptureTest, NoForegroundWindowAddsNothingButMenusStillCount) {
  screen.AddWindow(kMenu, {40, 30, 50, 40});
  screen.foreground = 0;
  capturer.CaptureScreen(view);
  EXPECT_EQ(view.pictures.at(0).width, 10);
  EXPECT_EQ(view.pictures.at(0).height, 10);
}

TEST_F(CaptureTest, ScreenIsHeldFromTheReadingThroughThePictureThenShownSavedAndOfferedOnTheClipboard) {
  view.events = &screen.events;
  clipboard.events = &screen.events;
  files.events = &screen.events;
  screen.foreground = screen.AddWindow("Notepad", {1, 1, 5, 5});
  capturer.CaptureScreen(view);
  EXPECT_EQ(screen.events, (std::vector<std::string>{"hold", "read", "grab", "release", "shown",
                                                     "saved", "clipboard"}));
}

TEST_F(CaptureTest, ScreenIsReleasedWhenAnErrorEndsTheCaptureWhileItIsHeld) {
  struct Case {
    const char* name;
    std::function<void(FakeScreen&)> arrange;
  };
  const Case cases[] = {
      {"range check error while listing the windows",
       [](FakeScreen& s) {
         for (int i = 0; i < 500; ++i) s.AddWindow(kMenu, {0, 0, 1, 1});
       }},
      {"integer overflow while placing the cursor",
       [](FakeScreen& s) {
         s.cursor = {0x77, std::numeric_limits<std::int32_t>::min(), 0};
         s.hotSpotX = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScreen failing(kDesktopWidth, kDesktopHeight);
    FakeFiles noFiles;
    ScreenCapturer failingCapturer(failing, noFiles, noFiles, noFiles.destination, clipboard, FakeScreen::kApplication);
    view.events = &failing.events;
    c.arrange(failing);
    EXPECT_THROW(failingCapturer.CaptureScreen(view), Error);
    ASSERT_FALSE(failing.events.empty());
    EXPECT_EQ(failing.events.front(), "hold");
    EXPECT_EQ(failing.events.back(), "release");
    EXPECT_EQ(std::count(failing.events.begin(), failing.events.end(), "release"), 1);
    EXPECT_EQ(std::count(failing.events.begin(), failing.events.end(), "shown"), 0);
    EXPECT_TRUE(noFiles.files.empty());
  }
}

TEST_F(CaptureTest, ClipboardGetsThePictureOfTheSavedFileWithoutItsFileHeader) {
  screen.AddWindow(kMenu, {30, 10, 44, 40});
  screen.foreground = screen.AddWindow("Notepad", {4, 4, 20, 16});
  capturer.CaptureScreen(view);
  ASSERT_EQ(files.files.size(), 1u);
  const std::vector<std::uint8_t>& file = files.files.begin()->second;
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(clipboard.pictures, 1);
  EXPECT_EQ(clipboard.Paste(), std::vector<std::uint8_t>(file.begin() + 14, file.end()));
}

TEST_F(CaptureTest, PasteGivesTheOfferedPictureAfterLaterCapturesTheClipboardRefused) {
  screen.foreground = screen.AddWindow("Notepad", {4, 4, 20, 16});
  capturer.CaptureScreen(view);
  const std::vector<std::uint8_t> first = files.files.begin()->second;

  // Two more captures of another size while another program holds the
  // clipboard: it still offers the first picture, untouched by their crops.
  clipboard.heldElsewhere = true;
  screen.windows[0].bounds = {0, 0, 30, 9};
  for (std::uint32_t tick : {2u, 3u}) {
    files.tick = tick;
    capturer.CaptureScreen(view);
  }
  EXPECT_EQ(clipboard.pictures, 1);
  EXPECT_EQ(clipboard.Paste(), std::vector<std::uint8_t>(first.begin() + 14, first.end()));

  // Once the clipboard is free again it offers the newest one.
  clipboard.heldElsewhere = false;
  files.tick = 4;
  capturer.CaptureScreen(view);
  const std::vector<std::uint8_t>& newest = files.files.at("C:\\Tools\\Cap4.bmp");
  EXPECT_EQ(clipboard.Paste(), std::vector<std::uint8_t>(newest.begin() + 14, newest.end()));
}

TEST_F(CaptureTest, ClipboardHeldByAnotherProgramIsPassedOverAndTheCaptureSaved) {
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  clipboard.heldElsewhere = true;
  EXPECT_NO_THROW(capturer.CaptureScreen(view));
  EXPECT_EQ(view.pictures.size(), 1u);
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(clipboard.pictures, 0);
}

TEST_F(CaptureTest, ClipboardThatFailsOutrightIsReportedAfterTheCaptureIsSaved) {
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  clipboard.failure = std::make_exception_ptr(OutOfResourcesError());
  EXPECT_THROW(capturer.CaptureScreen(view), OutOfResourcesError);
  EXPECT_EQ(view.pictures.size(), 1u);
  EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(CaptureTest, EachWindowCountsWithItsVisibleFrameWhereTheSystemGivesOne) {
  // The window's outer rectangle carries invisible borders on three sides; the
  // menu has no frame of its own to report. Only the box of both is copied.
  screen.AddWindow(kMenu, {30, 10, 44, 40});
  screen.foreground = screen.AddWindow("Notepad", {2, 2, 40, 30}, Rect{9, 2, 33, 23});
  capturer.CaptureScreen(view);
  EXPECT_EQ(screen.grabbedAreas, (std::vector<Rect>{{9, 2, 44, 40}}));
  const Shown expected =
      Reference(screen, {{9, 2, 33, 23}, {30, 10, 44, 40}}, Bitmap().WhitePixel(), 0xFF000000u);
  ASSERT_EQ(view.pictures.size(), 1u);
  EXPECT_EQ(view.pictures[0].width, expected.width);
  EXPECT_EQ(view.pictures[0].height, expected.height);
  EXPECT_EQ(view.pictures[0].pixels, expected.pixels);
}

// Two monitors as Windows lays them out when the second one stands left of
// the primary and lower: the virtual screen starts at negative coordinates,
// and the corner above the left monitor and the one below it show nothing.
TEST(SeveralMonitors, WindowsAndMenusOnAnyMonitorAreCapturedWhiteWhereNoMonitorShows) {
  const Rect primary{0, 0, 64, 48};
  const Rect left{-40, 6, 0, 40};
  struct Case {
    const char* name;
    Rect foreground;
    std::vector<Rect> menus;
  };
  const Case cases[] = {
      {"window wholly on the left monitor with its menu", {-36, 8, -10, 20}, {{-30, 12, -4, 30}}},
      {"window across both monitors", {-20, 10, 30, 30}, {}},
      {"menu running into the corner below the left monitor", {-30, 20, 10, 35}, {{-25, 30, -5, 47}}},
      {"window reaching above the left monitor", {-38, 0, -2, 12}, {}},
      {"window wholly in the corner no monitor shows", {-40, 41, -1, 48}, {}},
  };
  for (const PixelFormat& format : {PixelFormat{32, {}}, PixelFormat{16, {}}, Palette8()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(format.bitsPerPixel) + " bits");
      FakeScreen screen(0, 0, format);
      screen.desktop = {-40, 0, 64, 48};
      screen.monitors = {primary, left};
      FakeFiles files;
      FakeClipboard clipboard;
      RecordingView view;
      ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
      std::vector<Rect> rects = c.menus;
      for (const Rect& menu : c.menus) screen.AddWindow(kMenu, menu);
      screen.foreground = screen.AddWindow("Notepad", c.foreground);
      rects.push_back(c.foreground);
      capturer.CaptureScreen(view);

      // Worked out pixel by pixel over the virtual screen.
      const auto inAny = [](const std::vector<Rect>& set, std::int32_t x, std::int32_t y) {
        return std::any_of(set.begin(), set.end(), [&](const Rect& r) { return r.Contains(x, y); });
      };
      const auto covered = [&](std::int32_t x, std::int32_t y) {
        return inAny(rects, x, y) && inAny(screen.monitors, x, y);
      };
      Rect box{64, 48, -40, 0};
      for (std::int32_t y = 0; y < 48; ++y)
        for (std::int32_t x = -40; x < 64; ++x)
          if (covered(x, y))
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
      const Bitmap probe(format);
      const std::uint32_t fourth = format.bitsPerPixel == 32 ? 0xFF000000u : 0;
      std::vector<std::uint32_t> expected;
      for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
          expected.push_back(covered(x, y) ? screen.ScreenPixel(x, y) | fourth : probe.WhitePixel());

      // Only the box is copied; nothing at all when the monitors show none of it.
      const Rect asked = box.left < box.right ? box : Rect{};
      EXPECT_EQ(screen.grabbedAreas, std::vector<Rect>{asked});
      ASSERT_EQ(view.pictures.size(), 1u);
      EXPECT_EQ(view.pictures[0].width, std::max(box.right - box.left, 0));
      EXPECT_EQ(view.pictures[0].height, std::max(box.bottom - box.top, 0));
      EXPECT_EQ(view.pictures[0].pixels, expected);
    }
  }
}

TEST(SeveralMonitors, CursorOnAMonitorLeftOfThePrimaryIsDrawnWhereItStands) {
  FakeScreen screen(0, 0);
  screen.desktop = {-40, 0, 64, 48};
  screen.monitors = {{0, 0, 64, 48}, {-40, 0, 0, 48}};
  screen.cursor = {0x77, -30, 10};
  screen.hotSpotX = 2;
  screen.hotSpotY = 1;
  FakeFiles files;
  FakeClipboard clipboard;
  RecordingView view;
  ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
  screen.foreground = screen.AddWindow("Notepad", {-35, 5, -20, 15});
  capturer.CaptureScreen(view);
  // The cursor's top-left at screen (-32, 9): in the picture, which starts
  // at (-35, 5), at (3, 4). The platform draws it into a patch of its own
  // size, not over the whole picture.
  EXPECT_EQ(screen.cursorTargetSize, std::make_pair(3, 2));
  EXPECT_EQ(screen.cursorDrawnAt, std::make_pair(0, 0));
  const Shown& shown = view.pictures.at(0);
  ASSERT_EQ(shown.width, 15);
  EXPECT_EQ(shown.pixels[4 * 15 + 3], FakeScreen::kCursorPixel | 0xFF000000u);
  EXPECT_EQ(shown.pixels[4 * 15 + 2], screen.ScreenPixel(-33, 9) | 0xFF000000u);
}

// The cursor is drawn as if on the desktop before the crop: where it reaches
// into a white gap between the window and a menu, or past the picture's box,
// nothing of it shows; inside the region it does.
TEST(CursorAtTheRegionsEdge, ShowsOnlyWhereTheCaptureShowsTheDesktop) {
  const Rect window{4, 4, 20, 16};
  const Rect menu{30, 10, 44, 40};
  struct Case {
    const char* name;
    std::int32_t x, y;  // the cursor's top-left; it is 3 x 2
  };
  const Case cases[] = {
      {"from the window into the gap on its right", 19, 12},
      {"from the gap into the menu", 28, 20},
      {"from the gap above the menu into it", 35, 9},
      {"past the box's right and bottom edges", 42, 39},
      {"wholly in the gap", 23, 12},
      {"past the desktop's top-left corner, over the window", -1, -1},
  };
  for (const PixelFormat& format : {PixelFormat{32, {}}, PixelFormat{16, {}}, Palette8()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(format.bitsPerPixel) + " bits");
      FakeScreen screen(kDesktopWidth, kDesktopHeight, format);
      FakeFiles files;
      FakeClipboard clipboard;
      RecordingView view;
      ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
      const Rect front = c.x < 0 ? Rect{0, 0, 20, 16} : window;
      screen.AddWindow(kMenu, menu);
      screen.foreground = screen.AddWindow("Notepad", front);
      screen.cursor = {0x77, c.x, c.y};
      capturer.CaptureScreen(view);

      const std::vector<Rect> rects{front, menu};
      const auto covered = [&](std::int32_t x, std::int32_t y) {
        return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Contains(x, y); });
      };
      const Rect cursor{c.x, c.y, c.x + 3, c.y + 2};
      const Bitmap probe(format);
      const std::uint32_t fourth = format.bitsPerPixel == 32 ? 0xFF000000u : 0;
      std::vector<std::uint32_t> expected;
      for (std::int32_t y = front.top; y < menu.bottom; ++y)
        for (std::int32_t x = front.left; x < menu.right; ++x)
          expected.push_back(!covered(x, y)          ? probe.WhitePixel()
                             : cursor.Contains(x, y) ? FakeScreen::kCursorPixel | fourth
                                                     : screen.ScreenPixel(x, y) | fourth);
      ASSERT_EQ(view.pictures.size(), 1u);
      EXPECT_EQ(view.pictures[0].width, menu.right - front.left);
      EXPECT_EQ(view.pictures[0].height, menu.bottom - front.top);
      EXPECT_EQ(view.pictures[0].pixels, expected);
    }
  }
}

TEST(SeveralMonitors, NewDesktopSizeIsPickedUpByTheNextCapture) {
  FakeScreen screen(64, 48);
  FakeFiles files;
  FakeClipboard clipboard;
  RecordingView view;
  ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
  screen.foreground = screen.AddWindow("Notepad", {-30, 0, 60, 40});
  capturer.CaptureScreen(view);
  screen.desktop = {-32, 0, 64, 48};  // a monitor plugged in on the left
  screen.monitors = {{0, 0, 64, 48}, {-32, 0, 0, 48}};
  files.tick = 2;
  capturer.CaptureScreen(view);
  ASSERT_EQ(view.pictures.size(), 2u);
  EXPECT_EQ(view.pictures[0].width, 60);
  EXPECT_EQ(view.pictures[1].width, 90);
  EXPECT_EQ(view.pictures[1].pixels.front(), screen.ScreenPixel(-30, 0) | 0xFF000000u);
}

TEST_F(CaptureTest, FourHundredNinetyNineMenusFitButFiveHundredRaiseRangeCheckError) {
  for (int i = 0; i < 499; ++i) screen.AddWindow(kMenu, {i % 60, 0, i % 60 + 1, 1});
  screen.foreground = screen.AddWindow("Notepad", {10, 10, 20, 20});
  capturer.CaptureScreen(view);
  EXPECT_EQ(view.pictures.size(), 1u);
  EXPECT_EQ(files.files.size(), 1u);

  screen.windows.insert(screen.windows.begin(),
                        {0x9999, kMenu, {0, 0, 1, 1}, std::nullopt, std::nullopt});
  files.tick = 7;
  try {
    capturer.CaptureScreen(view);
    FAIL() << "no error";
  } catch (const RangeCheckError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
  EXPECT_EQ(view.pictures.size(), 1u);  // the previous picture stays
  EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(CaptureTest, FailedSaveComesAfterThePictureIsShown) {
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  files.writable = false;
  try {
    capturer.CaptureScreen(view);
    FAIL() << "no error";
  } catch (const FileCreateError& e) {
    EXPECT_STREQ(e.what(), "ファイル C:\\Tools\\Cap123456.bmp を作成できません");
  }
  EXPECT_EQ(view.pictures.size(), 1u);
  EXPECT_TRUE(files.files.empty());
  EXPECT_EQ(clipboard.pictures, 1) << "a capture that cannot be saved is still offered";
}

TEST_F(CaptureTest, FullDiskRaisesWriteErrorAndKeepsNoFile) {
  screen.foreground = screen.AddWindow("Notepad", {10, 5, 30, 20});
  files.diskSpace = 100;
  EXPECT_THROW(capturer.CaptureScreen(view), StreamWriteError);
  EXPECT_TRUE(files.files.empty());
}

TEST_F(CaptureTest, SecondCaptureReplacesThePicture) {
  const auto window = screen.AddWindow("Notepad", {10, 5, 30, 20});
  screen.foreground = window;
  capturer.CaptureScreen(view);
  screen.windows[0].bounds = {0, 0, 8, 8};
  files.tick = 2;
  capturer.CaptureScreen(view);
  ASSERT_EQ(view.pictures.size(), 2u);
  EXPECT_EQ(view.pictures[1].width, 8);
  EXPECT_EQ(files.files.size(), 2u);
}

// The capture copies only the kept box; it must show what cropping a copy of
// the whole desktop showed, on every layout: origins left of and above the
// primary monitor, strips no monitor shows, windows reaching past them.
TEST(BoxGrab, EqualsTheCropOfAWholeDesktopCopyOnEveryLayout) {
  struct Layout {
    const char* name;
    Rect desktop;
    std::vector<Rect> monitors;
    Rect foreground;
    std::vector<Rect> menus;
  };
  const Layout layouts[] = {
      {"one monitor", {0, 0, 64, 48}, {}, {10, 5, 30, 20}, {{25, 18, 50, 40}}},
      {"second monitor left and lower", {-40, 0, 64, 48}, {{0, 0, 64, 48}, {-40, 6, 0, 40}},
       {-30, 2, 20, 30}, {{-35, 28, -10, 47}}},
      {"second monitor above", {0, -30, 64, 48}, {{0, 0, 64, 48}, {10, -30, 50, 0}},
       {5, -25, 40, 10}, {}},
      {"window past every edge and the gap between monitors", {-20, -10, 60, 40},
       {{-20, -10, 20, 20}, {30, 0, 60, 40}}, {-30, -20, 45, 50}, {}},
      {"window wholly where no monitor shows", {-40, 0, 64, 48}, {{0, 0, 64, 48}, {-40, 0, 0, 20}},
       {-38, 25, -2, 45}, {}},
  };
  for (const PixelFormat& format : {PixelFormat{32, {}}, PixelFormat{24, {}}, PixelFormat{16, {}}, Palette8()}) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(format.bitsPerPixel) + " bits");
      FakeScreen screen(0, 0, format);
      screen.desktop = layout.desktop;
      screen.monitors = layout.monitors;
      for (const Rect& menu : layout.menus) screen.AddWindow(kMenu, menu);
      screen.foreground = screen.AddWindow("Notepad", layout.foreground);
      FakeFiles files;
      FakeClipboard clipboard;
      RecordingView view;
      ScreenCapturer capturer(screen, files, files, files.destination, clipboard, FakeScreen::kApplication);
      capturer.CaptureScreen(view);

      // The same screen copied whole, cropped to the windows cut to the monitors.
      Region windows;
      for (const Rect& menu : layout.menus) windows.Add(menu);
      windows.Add(layout.foreground);
      Region shown;
      for (const Rect& monitor : layout.monitors) shown.Add(monitor.Intersect(layout.desktop));
      if (shown.IsEmpty()) shown.Add(layout.desktop);
      FakeScreen whole(0, 0, format);
      whole.desktop = layout.desktop;
      Bitmap expected;
      CropToRegion(whole.GrabArea(layout.desktop), layout.desktop, windows.Intersected(shown), expected);

      ASSERT_EQ(view.pictures.size(), 1u);
      const Shown& got = view.pictures[0];
      ASSERT_EQ(got.width, expected.Width());
      ASSERT_EQ(got.height, expected.Height());
      std::vector<std::uint32_t> pixels;
      for (std::int32_t y = 0; y < expected.Height(); ++y)
        for (std::int32_t x = 0; x < expected.Width(); ++x) pixels.push_back(expected.Pixel(x, y));
      EXPECT_EQ(got.pixels, pixels);
      EXPECT_LT(std::int64_t{screen.grabbedAreas.at(0).Width()} * screen.grabbedAreas.at(0).Height(),
                std::int64_t{layout.desktop.Width()} * layout.desktop.Height());
    }
  }
}

}  // namespace
}  // namespace vistrel
