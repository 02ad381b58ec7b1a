// Several monitors and screen-size changes against a real X server (the
// Xvfb that run_under_xvfb.sh starts): RandR 1.5 monitors set with
// `xrandr --setmonitor` on one wide screen and the root resized with
// `xrandr --fb` while the platform keeps running, and Xinerama's heads on a
// server without RandR. xrandr, ImageMagick and a second connection play the
// other programs; what the tests expect never comes from the platform.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros it would trip on

#include "platform/x11/xlib.h"  // before any other X header: keeps Xlib's macros off our names

#include <X11/Xatom.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "capture/capture_area.h"
#include "capture/capture_screen.h"
#include "capture/window_table.h"
#include "fakes/fake_clipboard.h"
#include "graphics/bmp_writer.h"
#include "platform/posix/file_system.h"
#include "platform/x11/display.h"
#include "platform/x11/monitors.h"
#include "platform/x11/screen_platform.h"
#include "run_program.h"
#include "temporary_folder.h"

extern char** environ;

namespace vistrel {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace x11 {

void PrintTo(ScreenReading reading, std::ostream* os) {
  *os << (reading == ScreenReading::kSharedMemoryWhenLocal ? "shared memory" : "plain requests");
}

namespace {

namespace fs = std::filesystem;
using xvfb_testing::RectText;
using xvfb_testing::RunProgram;

// The wide screen the RandR tests run on (the largest size Xvfb then allows:
// it resizes the root only within its starting size), and two monitors of
// different heights on it. The strip x 0..1279, y 0..55 above the left one
// is shown by neither.
constexpr Rect kScreen{0, 0, 3200, 1080};
constexpr Rect kLeft{0, 56, 1280, 1080};
constexpr Rect kRight{1280, 0, 3200, 1080};

std::vector<Rect> Sorted(std::vector<Rect> rects) {
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
  });
  return rects;
}

using xvfb_testing::TemporaryFolder;

// A second client's view of the server, and the programs that change it.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);  // its windows go with it
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  ::Display* Get() const { return display_; }
  ::Window Root() const { return DefaultRootWindow(display_); }

  // The root's size as this connection sees it.
  Rect RootRect() {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, Root(), &root, &x, &y, &width, &height, &border, &depth);
    return Rect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
  }

  unsigned long Colour(unsigned short red, unsigned short green, unsigned short blue) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(red * 257);
    colour.green = static_cast<unsigned short>(green * 257);
    colour.blue = static_cast<unsigned short>(blue * 257);
    EXPECT_TRUE(XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour));
    return colour.pixel;
  }

  ::Window Make(const Rect& r, unsigned long background, bool menu = false) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = menu;
    attributes.save_under = menu;
    attributes.background_pixel = background;
    const ::Window window = XCreateWindow(
        display_, Root(), r.left, r.top, static_cast<unsigned>(r.Width()),
        static_cast<unsigned>(r.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixel, &attributes);
    if (menu) {
      ::Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
      XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False),
                      XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  void SetActiveWindow(::Window window) {
    XChangeProperty(display_, Root(), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&window), 1);
    XSync(display_, False);
  }

  // Colour bands across the whole wide screen, so that a picture taken at
  // the wrong size or offset differs from the screenshot everywhere.
  void PaintScreen() {
    const unsigned short levels[] = {0, 85, 170, 255};
    int band = 0;
    for (int x = 0; x < kScreen.right; x += 160, ++band)
      Make({x, (band % 5) * 40, x + 160, kScreen.bottom},
           Colour(levels[band % 4], levels[(band / 4) % 4], levels[(band / 2) % 4]));
  }

 private:
  ::Display* display_;
};

// Runs xrandr with these arguments; true when it succeeded.
bool Xrandr(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xrandr");
  return RunProgram(arguments) == 0;
}

// A monitor's geometry as `xrandr --setmonitor` takes it: width/mm x
// height/mm + x + y (the millimetres, at 96 dots per inch, matter to no one
// here).
std::string MonitorGeometry(const Rect& r) {
  return std::to_string(r.Width()) + "/" + std::to_string(r.Width() * 254 / 960) + "x" +
         std::to_string(r.Height()) + "/" + std::to_string(r.Height() * 254 / 960) + "+" +
         std::to_string(r.left) + "+" + std::to_string(r.top);
}

std::string SizeText(const Rect& r) {
  return std::to_string(r.Width()) + "x" + std::to_string(r.Height());
}

// Writes the picture as a BMP file and checks it against ImageMagick's
// screenshot of the root: equal inside the rectangles, white elsewhere in
// their bounding box.
void ExpectScreenshotInside(const Bitmap& picture, const fs::path& folder,
                            const std::vector<Rect>& inside) {
  const std::string capture = (folder / "picture.bmp").string();
  const std::vector<std::uint8_t> bytes = EncodeBmp(picture);
  std::ofstream(capture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string screenshot = (folder / "screenshot.png").string();
  ASSERT_EQ(RunProgram({"import", "-window", "root", screenshot}), 0);
  std::vector<std::string> compare = {VISTREL_SYSTEM_PYTHON, VISTREL_COMPARE_CAPTURE, capture,
                                      screenshot, "24"};
  for (const Rect& r : inside) compare.push_back(RectText(r));
  EXPECT_EQ(RunProgram(compare), 0);
}

// Every RandR test starts on the whole wide screen with the output off and
// no monitor set, and takes away the monitors it set.
class RandrScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(others_.Get(), nullptr) << "no X display: run under run_under_xvfb.sh";
    XDeleteProperty(others_.Get(), others_.Root(),
                    XInternAtom(others_.Get(), "_NET_ACTIVE_WINDOW", False));
    XSync(others_.Get(), False);
    ASSERT_TRUE(Xrandr({"--output", "screen", "--off", "--fb", SizeText(kScreen)}));
    ASSERT_EQ(others_.RootRect(), kScreen);
    platform_ = std::make_unique<X11ScreenPlatform>(display_, Reading());
  }

  void TearDown() override {
    for (const std::string& name : monitorsSet_) Xrandr({"--delmonitor", name});
  }

  // Runs xrandr and keeps track of the monitors it sets and deletes.
  bool XrandrTracked(const std::vector<std::string>& arguments) {
    if (!Xrandr(arguments)) return false;
    if (arguments.size() >= 2 && arguments[0] == "--setmonitor") monitorsSet_.push_back(arguments[1]);
    if (arguments.size() >= 2 && arguments[0] == "--delmonitor")
      std::erase(monitorsSet_, arguments[1]);
    return true;
  }

  virtual ScreenReading Reading() const { return ScreenReading::kSharedMemoryWhenLocal; }

  // output: the RandR output the monitor takes over, or "none".
  void SetMonitor(const std::string& name, const Rect& r, const std::string& output = "none") {
    ASSERT_TRUE(XrandrTracked({"--setmonitor", name, MonitorGeometry(r), output}));
  }

  void SetTwoMonitors() {
    // As a server with two screens attached reports them: the output shows
    // the left monitor, and the output's own whole-screen monitor goes.
    ASSERT_TRUE(Xrandr({"--output", "screen", "--mode", SizeText(kScreen), "--pos", "0x0"}));
    SetMonitor("left", kLeft, "screen");
    SetMonitor("right", kRight);
  }

  OtherClient others_;
  Display display_;
  std::unique_ptr<X11ScreenPlatform> platform_;
  std::vector<std::string> monitorsSet_;
};

TEST_F(RandrScreenTest, MonitorsAreReadAnewAtEveryCall) {
  struct Step {
    std::vector<std::string> xrandr;
    std::vector<Rect> monitors;
  };
  const Step steps[] = {
      // No output on and no monitor set: the root is one monitor.
      {{}, {}},
      // The output's own monitor, as the server makes it.
      {{"--output", "screen", "--mode", SizeText(kScreen), "--pos", "0x0"}, {kScreen}},
      // (Turning the output off alone would shrink the root to nothing,
      // which Xvfb refuses.)
      {{"--output", "screen", "--off", "--fb", SizeText(kScreen)}, {}},
      {{"--setmonitor", "left", MonitorGeometry(kLeft), "none"}, {kLeft}},
      {{"--setmonitor", "right", MonitorGeometry(kRight), "none"}, {kLeft, kRight}},
      {{"--delmonitor", "left"}, {kRight}},
  };
  for (const Step& step : steps) {
    if (!step.xrandr.empty()) {
      ASSERT_TRUE(XrandrTracked(step.xrandr));
    }
    const platform::ScreenReading reading = platform_->ReadScreen(platform_->Root());
    EXPECT_EQ(Sorted(reading.monitors), step.monitors)
        << "after xrandr " << ::testing::PrintToString(step.xrandr);
    EXPECT_EQ(reading.desktop, kScreen);
  }
}

TEST_F(RandrScreenTest, CaptureKeepsWhatTheMonitorsShowAndWhitensTheRest) {
  SetTwoMonitors();
  ASSERT_EQ(Sorted(platform_->ReadScreen(platform_->Root()).monitors), (std::vector<Rect>{kLeft, kRight}));
  others_.PaintScreen();
  // A window across both monitors and the strip above the left one, and a
  // menu reaching into that strip.
  const Rect window{900, 10, 1700, 500};
  const Rect menu{200, 20, 500, 300};
  const ::Window client = others_.Make(window, others_.Colour(250, 250, 250));
  others_.Make(menu, others_.Colour(30, 60, 220), /*menu=*/true);
  others_.SetActiveWindow(client);
  // The pointer far from both, so no cursor lands in the capture.
  XWarpPointer(others_.Get(), None, others_.Root(), 0, 0, 0, 0, 3100, 1000);
  XSync(others_.Get(), False);

  const TemporaryFolder folder;
  class : public platform::ProcessInfo {
   public:
    std::string ExecutablePath() override { return "/usr/local/bin/Cap"; }
    std::uint32_t TickCount() override { return 7; }
  } process;
  posix::FolderFileSystem files{posix::OpenFolder(folder.Path().string())};
  vistrel::testing::FakeClipboard clipboard;
  ScreenCapturer capturer(*platform_, process, files, {folder.Path().string() + "/", "Cap"}, clipboard,
                          platform_->Root());
  class : public CaptureView {
   public:
    void ShowPicture(std::shared_ptr<const Bitmap>) override {}
  } view;
  capturer.CaptureScreen(view);

  const std::string capture = (folder.Path() / "Cap7.bmp").string();
  ASSERT_TRUE(fs::exists(capture));
  const std::string screenshot = (folder.Path() / "screenshot.png").string();
  ASSERT_EQ(RunProgram({"import", "-window", "root", screenshot}), 0);
  // Inside: the parts of the window and the menu that a monitor shows. The
  // picture's box runs from the menu's left edge and the top of the window's
  // part on the right monitor; the strip above the left monitor is white.
  EXPECT_EQ(RunProgram({VISTREL_SYSTEM_PYTHON, VISTREL_COMPARE_CAPTURE, capture, screenshot, "24",
                        "900,56,1280,500", "1280,10,1700,500", "200,56,500,300"}),
            0);

  // Only the box was copied; a copy of the whole screen cropped to the same
  // windows and monitors gives the same file.
  platform_->HoldScreen();
  const platform::ScreenReading reading = platform_->ReadScreen(platform_->Root());
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  AppendWindow(table, reading.foreground.handle);
  const Region kept = KeptRegion(reading, table);
  Bitmap expected;
  CropToRegion(platform_->GrabArea(reading.desktop), reading.desktop, kept, expected);
  platform_->ReleaseScreen();
  std::ifstream saved(capture, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(saved), {}};
  EXPECT_EQ(file, EncodeBmp(expected));
}

// The same for both ways of reading the screen: the shared-memory image is
// made again at each new size, and the plain request asks for the new one.
class RandrSizeChangeTest : public RandrScreenTest,
                            public ::testing::WithParamInterface<ScreenReading> {
 protected:
  ScreenReading Reading() const override { return GetParam(); }

  // The picture of area as a capture takes it: grabbed while the screen is
  // held, converted by the crop after it is let go.
  Bitmap PictureOf(const Rect& area) {
    platform_->HoldScreen();
    const GrabbedImage grabbed = platform_->GrabArea(area);
    platform_->ReleaseScreen();
    EXPECT_TRUE(grabbed.HasPixels());
    Region all;
    all.Add(area);
    Bitmap picture;
    CropToRegion(grabbed, area, all, picture);
    return picture;
  }

  // What a capture does: the root's rectangle read while the screen is held,
  // and the whole of it grabbed. A part of it grabbed on its own, after the
  // segment was made for the whole, must be the same part of that picture.
  Bitmap GrabHeld(Rect& bounds) {
    platform_->HoldScreen();
    bounds = platform_->ReadScreen(platform_->Root()).desktop;
    platform_->ReleaseScreen();
    Bitmap picture = PictureOf(bounds);
    const Rect part{bounds.Width() / 4, bounds.Height() / 3, bounds.Width() * 3 / 4 + 1,
                    bounds.Height() - 1};
    Region inside;
    inside.Add(part);
    Bitmap expected;
    CropToRegion(picture, bounds, inside, expected);
    EXPECT_EQ(EncodeBmp(PictureOf(part)), EncodeBmp(expected));
    return picture;
  }
};

TEST_P(RandrSizeChangeTest, DesktopAndGrabFollowEverySizeChange) {
  others_.PaintScreen();
  // Shrunk to one monitor, grown back as a second one is added, then a
  // size no earlier grab had.
  for (const Rect& size : {kScreen, Rect{0, 0, 1280, 1080}, kScreen, Rect{0, 0, 2000, 900}}) {
    SCOPED_TRACE(SizeText(size));
    ASSERT_TRUE(Xrandr({"--fb", SizeText(size)}));
    ASSERT_EQ(others_.RootRect(), size);
    Rect bounds;
    const Bitmap picture = GrabHeld(bounds);
    EXPECT_EQ(bounds, size);
    ASSERT_EQ(picture.Width(), size.Width());
    ASSERT_EQ(picture.Height(), size.Height());
    const TemporaryFolder folder;
    ExpectScreenshotInside(picture, folder.Path(), {size});
  }
}

// A size read before the root changed, as a capture would see one if the
// screen were not held: a root that shrank refuses the grab (the server
// checks the rectangle), which then gives no pixels, and so a white capture;
// one that grew gives the area asked for.
TEST_P(RandrSizeChangeTest, GrabAtAnEarlierSizeNeverReadsPastTheScreen) {
  others_.PaintScreen();
  const Rect small{0, 0, 2000, 900};

  Rect bounds = platform_->ReadScreen(platform_->Root()).desktop;
  ASSERT_EQ(bounds, kScreen);
  ASSERT_TRUE(Xrandr({"--fb", SizeText(small)}));
  const GrabbedImage refused = platform_->GrabArea(bounds);
  EXPECT_FALSE(refused.HasPixels()) << "a grab past the screen gave pixels";
  EXPECT_EQ(refused.width, bounds.Width());
  EXPECT_EQ(refused.height, bounds.Height());

  bounds = platform_->ReadScreen(platform_->Root()).desktop;
  ASSERT_EQ(bounds, small);
  ASSERT_TRUE(Xrandr({"--fb", SizeText(kScreen)}));
  const Bitmap picture = PictureOf(bounds);
  ASSERT_EQ(picture.Width(), small.Width());
  const TemporaryFolder folder;
  ExpectScreenshotInside(picture, folder.Path(), {small});
}

INSTANTIATE_TEST_SUITE_P(Readings, RandrSizeChangeTest,
                         ::testing::Values(ScreenReading::kSharedMemoryWhenLocal,
                                           ScreenReading::kPlainRequestsOnly),
                         [](const auto& info) {
                           return info.param == ScreenReading::kSharedMemoryWhenLocal
                                      ? "SharedMemory"
                                      : "PlainRequests";
                         });

// A server with Xinerama and no RandR (Xvfb +xinerama with two screens,
// which it puts both at the origin): the heads are the monitors.
TEST(XineramaHeadsTest, HeadsAreTheMonitorsWhenTheServerHasNoRandr) {
  OtherClient others;
  ASSERT_NE(others.Get(), nullptr) << "no X display: run under run_under_xvfb.sh";
  int opcode = 0, eventBase = 0, errorBase = 0;
  ASSERT_FALSE(XQueryExtension(others.Get(), "RANDR", &opcode, &eventBase, &errorBase))
      << "this test wants a server without RandR";
  Display display;
  X11ScreenPlatform platform(display);
  const platform::ScreenReading reading = platform.ReadScreen(platform.Root());
  EXPECT_EQ(Sorted(reading.monitors), (std::vector<Rect>{{0, 0, 1280, 1024}, {0, 0, 1920, 1080}}));
  EXPECT_EQ(reading.desktop, others.RootRect());
}

}  // namespace
}  // namespace x11
}  // namespace vistrel
