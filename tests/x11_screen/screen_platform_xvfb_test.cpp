// The X11 screen platform against a real X server (the Xvfb that
// run_under_xvfb.sh starts). A second connection plays the other programs:
// it makes the windows, menus and properties the platform then reads.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros it would trip on

#include "platform/x11/xlib.h"  // before any other X header: keeps Xlib's macros off our names

#include <X11/Xatom.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_area.h"
#include "capture/capture_screen.h"
#include "capture/window_table.h"
#include "graphics/bmp_writer.h"
#include "fakes/fake_clipboard.h"
#include "platform/posix/file_system.h"
#include "platform/x11/display.h"
#include "platform/x11/screen_platform.h"
#include "run_program.h"
#include "temporary_folder.h"

extern char** environ;

namespace vistrel::x11 {

void PrintTo(ScreenReading reading, std::ostream* os) {
  *os << (reading == ScreenReading::kSharedMemoryWhenLocal ? "shared memory" : "plain requests");
}

namespace {

namespace fs = std::filesystem;
using xvfb_testing::RectText;
using xvfb_testing::RunProgram;

using xvfb_testing::TemporaryFolder;

struct WindowPlan {
  int x = 0;
  int y = 0;
  unsigned width = 10;
  unsigned height = 10;
  unsigned border = 0;
  bool overrideRedirect = false;
  bool saveUnder = false;
  std::vector<std::string> types = {};  // _NET_WM_WINDOW_TYPE_ suffixes
  bool mapped = true;
  unsigned long background = 0;
};

class XvfbScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    others_ = XOpenDisplay(nullptr);
    ASSERT_NE(others_, nullptr) << "no X display: run under run_under_xvfb.sh";
    root_ = DefaultRootWindow(others_);
    // No window manager here: the tests that want one set its property.
    XDeleteProperty(others_, root_, Intern("_NET_ACTIVE_WINDOW"));
    XSetInputFocus(others_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(others_, False);
    platform_ = std::make_unique<X11ScreenPlatform>(display_);
  }

  void TearDown() override {
    if (!others_) return;
    XDeleteProperty(others_, root_, Intern("_NET_ACTIVE_WINDOW"));
    XCloseDisplay(others_);  // its windows go with it
  }

  ::Atom Intern(const char* name) { return XInternAtom(others_, name, False); }

  unsigned long Colour(unsigned short red, unsigned short green, unsigned short blue) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(red * 257);
    colour.green = static_cast<unsigned short>(green * 257);
    colour.blue = static_cast<unsigned short>(blue * 257);
    EXPECT_TRUE(XAllocColor(others_, DefaultColormap(others_, DefaultScreen(others_)), &colour));
    return colour.pixel;
  }

  ::Window Make(const WindowPlan& plan, ::Window parent = 0) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = plan.overrideRedirect;
    attributes.save_under = plan.saveUnder;
    attributes.background_pixel = plan.background;
    attributes.border_pixel = Colour(200, 30, 90);
    const ::Window window =
        XCreateWindow(others_, parent ? parent : root_, plan.x, plan.y, plan.width, plan.height,
                      plan.border, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel, &attributes);
    if (!plan.types.empty()) {
      std::vector<::Atom> types;
      for (const std::string& t : plan.types)
        types.push_back(Intern(("_NET_WM_WINDOW_TYPE_" + t).c_str()));
      XChangeProperty(others_, window, Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(types.data()),
                      static_cast<int>(types.size()));
    }
    if (plan.mapped) XMapWindow(others_, window);
    XSync(others_, False);
    return window;
  }

  void SetActiveWindow(::Window window) {
    XChangeProperty(others_, root_, Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&window), 1);
    XSync(others_, False);
  }

  std::vector<::Window> RootChildrenTopmostFirst() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(others_, root_, &root, &parent, &children, &count);
    std::vector<::Window> list(children, children + count);
    if (children) XFree(children);
    return {list.rbegin(), list.rend()};
  }

  // Something worth comparing: 64 colour cells of every mix of four levels,
  // some odd values, and a bordered window over the root's own pattern.
  void PaintScreen() {
    const ::Window board =
        Make({.x = 40, .y = 30, .width = 512, .height = 272, .background = Colour(0, 0, 0)});
    const unsigned short levels[] = {0, 85, 170, 255};
    int cell = 0;
    for (unsigned short r : levels)
      for (unsigned short g : levels)
        for (unsigned short b : levels) {
          Make({.x = (cell % 16) * 32,
                .y = (cell / 16) * 64,
                .width = 32,
                .height = 64,
                .background = Colour(r, g, b)},
               board);
          ++cell;
        }
    const unsigned short odd[][3] = {{3, 130, 251}, {17, 34, 51}, {250, 5, 128}, {127, 128, 129}};
    int i = 0;
    for (const auto& c : odd)
      Make({.x = i++ * 128,
            .y = 256,
            .width = 128,
            .height = 16,
            .background = Colour(c[0], c[1], c[2])},
           board);
    Make({.x = 600,
          .y = 400,
          .width = 200,
          .height = 120,
          .border = 3,
          .background = Colour(240, 240, 16)});
  }

  std::string Screenshot(const fs::path& folder) {
    const std::string path = (folder / "screenshot.png").string();
    EXPECT_EQ(RunProgram({"import", "-window", "root", path}), 0);
    return path;
  }

  int CompareArgumentDepth() const { return DefaultDepth(others_, DefaultScreen(others_)); }

  platform::ScreenReading Read() { return platform_->ReadScreen(platform_->Root()); }

  static std::vector<::Window> Handles(const platform::ScreenReading& reading) {
    std::vector<::Window> handles;
    for (const platform::ListedWindow& w : reading.windows) handles.push_back(w.handle);
    return handles;
  }
  static const platform::ListedWindow* Listed(const platform::ScreenReading& reading, ::Window window) {
    for (const platform::ListedWindow& w : reading.windows)
      if (w.handle == window) return &w;
    return nullptr;
  }

  ::Display* others_ = nullptr;
  ::Window root_ = 0;
  Display display_;
  std::unique_ptr<X11ScreenPlatform> platform_;
};

TEST_F(XvfbScreenTest, ListsTheRootsChildrenTopmostFirstAndNamesOnlyOpenMenusAsMenus) {
  const ::Window normal = Make({.x = 0, .y = 0, .width = 300, .height = 200});
  const ::Window xtMenu = Make({.x = 10,
                                .y = 20,
                                .width = 100,
                                .height = 50,
                                .border = 2,
                                .overrideRedirect = true,
                                .saveUnder = true});
  const ::Window gtkMenu = Make({.x = 30,
                                 .y = 30,
                                 .width = 80,
                                 .height = 80,
                                 .overrideRedirect = true,
                                 .saveUnder = true,
                                 .types = {"POPUP_MENU"}});
  const ::Window tooltip = Make({.x = 40,
                                 .y = 40,
                                 .width = 60,
                                 .height = 20,
                                 .overrideRedirect = true,
                                 .saveUnder = true,
                                 .types = {"TOOLTIP"}});
  const ::Window qtMenu = Make({.x = 50,
                                .y = 50,
                                .width = 80,
                                .height = 80,
                                .overrideRedirect = true,
                                .saveUnder = true,
                                .types = {"DROPDOWN_MENU", "POPUP_MENU", "NORMAL"}});
  const ::Window closedMenu = Make({.x = 60,
                                    .y = 60,
                                    .width = 80,
                                    .height = 80,
                                    .overrideRedirect = true,
                                    .saveUnder = true,
                                    .types = {"POPUP_MENU"},
                                    .mapped = false});
  const ::Window wmMenu =
      Make({.x = 70, .y = 70, .width = 80, .height = 80, .types = {"POPUP_MENU"}});
  const ::Window support =
      Make({.x = -100, .y = -100, .width = 1, .height = 1, .overrideRedirect = true});
  const ::Window notification = Make({.x = 80,
                                      .y = 80,
                                      .width = 80,
                                      .height = 30,
                                      .overrideRedirect = true,
                                      .saveUnder = true,
                                      .types = {"NOTIFICATION"}});

  const platform::ScreenReading reading = Read();
  EXPECT_EQ(Handles(reading), RootChildrenTopmostFirst());

  for (const ::Window w : {xtMenu, gtkMenu, qtMenu, wmMenu}) {
    ASSERT_NE(Listed(reading, w), nullptr);
    EXPECT_EQ(GetWindowClass(*Listed(reading, w)), kMenuWindowClass) << "window " << w;
  }
  for (const ::Window w : {normal, tooltip, closedMenu, support, notification}) {
    ASSERT_NE(Listed(reading, w), nullptr);
    EXPECT_EQ(GetWindowClass(*Listed(reading, w)), "") << "window " << w;
  }

  // What the capture collects: the open menus, the last made on top.
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  const std::vector<platform::WindowHandle> menus(table.begin() + 1, table.begin() + 1 + table[0]);
  EXPECT_EQ(menus, (std::vector<platform::WindowHandle>{wmMenu, qtMenu, gtkMenu, xtMenu}));
}

TEST_F(XvfbScreenTest, BoundsIncludeTheXBorder) {
  const ::Window menu = Make({.x = 10,
                              .y = 20,
                              .width = 100,
                              .height = 50,
                              .border = 2,
                              .overrideRedirect = true,
                              .saveUnder = true});
  const platform::ScreenReading reading = Read();
  EXPECT_EQ(GetWindowBounds(reading, menu), (Rect{10, 20, 114, 74}));
  EXPECT_EQ(GetVisibleWindowBounds(reading, menu), (Rect{10, 20, 114, 74}));
  EXPECT_EQ(reading.desktop, (Rect{0, 0, 1024, 768}));
}

TEST_F(XvfbScreenTest, WindowThatVanishesIsNoLongerReadAndTheConnectionStaysInStep) {
  const ::Window menu = Make({.x = 10,
                              .y = 20,
                              .width = 100,
                              .height = 50,
                              .border = 2,
                              .overrideRedirect = true,
                              .saveUnder = true});
  ASSERT_NE(Listed(Read(), menu), nullptr);  // listed while it still exists
  XDestroyWindow(others_, menu);
  XSync(others_, False);
  const platform::ScreenReading reading = Read();
  EXPECT_EQ(Listed(reading, menu), nullptr);
  EXPECT_EQ(GetWindowBounds(reading, menu), Rect{});
  TWindowTable table{};
  CollectMenuWindows(reading, table);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(Read().desktop, (Rect{0, 0, 1024, 768}));
}

TEST_F(XvfbScreenTest, WithoutWindowManagerTheFocusedTopLevelIsInFront) {
  const ::Window topLevel = Make({.x = 100, .y = 100, .width = 200, .height = 150, .border = 1});
  const ::Window inner = Make({.x = 10, .y = 10, .width = 50, .height = 50}, topLevel);
  XSetInputFocus(others_, inner, RevertToParent, CurrentTime);
  XSync(others_, False);
  const platform::ScreenReading reading = Read();
  EXPECT_EQ(reading.foreground.handle, topLevel);
  EXPECT_EQ(reading.foregroundListedAs, topLevel);
  EXPECT_EQ(GetVisibleWindowBounds(reading, topLevel), (Rect{100, 100, 302, 252}));
}

TEST_F(XvfbScreenTest, ActiveClientOfAWindowManagerHasItsFramesBounds) {
  // A reparenting window manager's frame with the client inside it.
  const ::Window frame = Make({.x = 50, .y = 60, .width = 300, .height = 200, .border = 1});
  const ::Window client = Make({.x = 5, .y = 25, .width = 290, .height = 170}, frame);
  SetActiveWindow(client);
  const platform::ScreenReading reading = Read();
  EXPECT_EQ(reading.foreground.handle, client);
  EXPECT_EQ(reading.foregroundListedAs, frame);
  EXPECT_EQ(GetVisibleWindowBounds(reading, client), (Rect{50, 60, 352, 262}));
}

TEST_F(XvfbScreenTest, ClientSideDecoratedWindowLosesItsShadow) {
  const ::Window csd = Make({.x = 100, .y = 100, .width = 400, .height = 300});
  const long extents[] = {10, 20, 5, 15};  // left, right, top, bottom
  XChangeProperty(others_, csd, Intern("_GTK_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(extents), 4);
  XSync(others_, False);
  // Listed as the root's child, and as the window in front.
  EXPECT_EQ(GetVisibleWindowBounds(Read(), csd), (Rect{110, 105, 480, 385}));
  EXPECT_EQ(GetWindowBounds(Read(), csd), (Rect{100, 100, 500, 400}));
  SetActiveWindow(csd);
  const platform::ScreenReading reading = Read();
  ASSERT_EQ(reading.foreground.handle, csd);
  EXPECT_EQ(GetVisibleWindowBounds(reading, csd), (Rect{110, 105, 480, 385}));
}

TEST_F(XvfbScreenTest, HeldScreenMakesOtherProgramsWaitUntilReleased) {
  platform_->HoldScreen();
  std::vector<char*> argv{const_cast<char*>("xprop"), const_cast<char*>("-root"),
                          const_cast<char*>("_NET_ACTIVE_WINDOW"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawnp(&pid, "xprop", nullptr, nullptr, argv.data(), environ), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "another program was served while held";
  // The holding connection itself is still served.
  EXPECT_EQ(Read().desktop, (Rect{0, 0, 1024, 768}));
  platform_->ReleaseScreen();
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// While the screen is held, the reading asks everything in one go; the
// answers must be those of a reading while the screen is free, and the
// connection must stay in step after either.
TEST_F(XvfbScreenTest, HeldScreenAnswersAsTheScreenLetGo) {
  const ::Window frame = Make({.x = 50, .y = 60, .width = 300, .height = 200, .border = 1});
  const ::Window client = Make({.x = 5, .y = 25, .width = 290, .height = 170}, frame);
  Make({.x = 400, .y = 300, .width = 100, .height = 80});
  SetActiveWindow(client);
  struct Answers {
    Rect desktop;
    std::vector<platform::WindowHandle> windows;
    platform::WindowHandle foreground;
    Rect foregroundBounds;
    bool operator==(const Answers&) const = default;
  };
  const auto read = [&] {
    const platform::ScreenReading reading = Read();
    Answers answers{reading.desktop, {}, reading.foreground.handle,
                    GetVisibleWindowBounds(reading, reading.foreground.handle)};
    for (const platform::ListedWindow& w : reading.windows) answers.windows.push_back(w.handle);
    return answers;
  };
  const Answers free = read();
  EXPECT_EQ(free.foreground, client);
  EXPECT_EQ(free.foregroundBounds, (Rect{50, 60, 352, 262}));
  platform_->HoldScreen();
  const Answers held = read();
  platform_->ReleaseScreen();
  EXPECT_TRUE(held == free);
  platform_->HoldScreen();
  platform_->ReleaseScreen();
  EXPECT_TRUE(read() == free);
}

class XvfbGrabTest : public XvfbScreenTest, public ::testing::WithParamInterface<ScreenReading> {};

// The picture of an area, converted by the crop as a capture does.
Bitmap PictureOf(X11ScreenPlatform& platform, const Rect& area) {
  platform.HoldScreen();
  const GrabbedImage grabbed = platform.GrabArea(area);
  platform.ReleaseScreen();
  EXPECT_TRUE(grabbed.HasPixels());
  EXPECT_EQ(grabbed.width, area.Width());
  EXPECT_EQ(grabbed.height, area.Height());
  Region all;
  all.Add(area);
  Bitmap picture;
  CropToRegion(grabbed, area, all, picture);
  return picture;
}

TEST_P(XvfbGrabTest, DesktopCopyEqualsAnIndependentScreenshot) {
  PaintScreen();
  X11ScreenPlatform platform(display_, GetParam());
  const Bitmap desktop = PictureOf(platform, {0, 0, 1024, 768});
  ASSERT_EQ(desktop.Width(), 1024);

  const TemporaryFolder folder;
  const std::string capture = (folder.Path() / "desktop.bmp").string();
  const std::vector<std::uint8_t> bytes = EncodeBmp(desktop);
  std::ofstream(capture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string screenshot = Screenshot(folder.Path());
  EXPECT_EQ(RunProgram({VISTREL_SYSTEM_PYTHON, VISTREL_COMPARE_CAPTURE, capture, screenshot,
                        std::to_string(CompareArgumentDepth()), "0,0,1024,768"}),
            0);
}

// Areas inside the screen, at its edges and of odd sizes: each equals the
// same part of a copy of the whole screen.
TEST_P(XvfbGrabTest, AreaCopyEqualsThatPartOfTheWholeScreen) {
  PaintScreen();
  X11ScreenPlatform platform(display_, GetParam());
  const Bitmap whole = PictureOf(platform, {0, 0, 1024, 768});
  for (const Rect& area : {Rect{40, 30, 552, 302}, Rect{597, 397, 803, 523}, Rect{0, 0, 1, 1},
                           Rect{1000, 700, 1024, 768}, Rect{3, 761, 1024, 768}}) {
    SCOPED_TRACE(RectText(area));
    const Bitmap part = PictureOf(platform, area);
    Region inside;
    inside.Add(area);
    Bitmap expected;
    CropToRegion(whole, {0, 0, 1024, 768}, inside, expected);
    EXPECT_EQ(EncodeBmp(part), EncodeBmp(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, XvfbGrabTest,
                         ::testing::Values(ScreenReading::kSharedMemoryWhenLocal,
                                           ScreenReading::kPlainRequestsOnly),
                         [](const auto& info) {
                           return info.param == ScreenReading::kSharedMemoryWhenLocal
                                      ? "SharedMemory"
                                      : "PlainRequests";
                         });

// The sizes of the shared memory segments this process made that still exist.
std::vector<long> OwnSharedMemorySegments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the header
  std::vector<long> sizes;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, size = 0, creator = 0;
    std::string perms;
    fields >> key >> id >> perms >> size >> creator;
    if (creator == ::getpid()) sizes.push_back(size);
  }
  return sizes;
}

TEST_F(XvfbScreenTest, OneSharedSegmentOfTheAreasSizeServesTheGrabsAndGoesWithThePlatform) {
  const bool serverShares = XShmQueryExtension(others_);
  int formats = 0;
  XPixmapFormatValues* values = XListPixmapFormats(others_, &formats);
  long bytesPerPixel = 0;
  for (int i = 0; i < formats; ++i)
    if (values[i].depth == DefaultDepth(others_, DefaultScreen(others_)))
      bytesPerPixel = values[i].bits_per_pixel / 8;
  XFree(values);
  ASSERT_GT(bytesPerPixel, 0);
  const auto segments = [&](long pixels) {
    return serverShares ? std::vector<long>{pixels * bytesPerPixel} : std::vector<long>{};
  };
  ASSERT_TRUE(OwnSharedMemorySegments().empty());
  {
    X11ScreenPlatform platform(display_);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform.GrabArea({0, 0, 1024, 768}).HasPixels());
    EXPECT_EQ(OwnSharedMemorySegments(), segments(1024 * 768));
    // A much smaller area gets a segment of its own size, in place of the old one.
    ASSERT_TRUE(platform.GrabArea({100, 50, 740, 530}).HasPixels());
    EXPECT_EQ(OwnSharedMemorySegments(), segments(640 * 480));
    // One a little smaller, or of another shape that fits, uses it as it is.
    ASSERT_TRUE(platform.GrabArea({0, 0, 320, 768}).HasPixels());
    ASSERT_TRUE(platform.GrabArea({10, 10, 650, 410}).HasPixels());
    EXPECT_EQ(OwnSharedMemorySegments(), segments(640 * 480));
  }
  EXPECT_TRUE(OwnSharedMemorySegments().empty());
}

class CapturedPicture final : public CaptureView {
 public:
  void ShowPicture(std::shared_ptr<const Bitmap> picture) override {
    width = picture->Width();
    height = picture->Height();
  }
  std::int32_t width = -1;
  std::int32_t height = -1;
};

// The clock at a fixed tick, so the capture's name is known.
class FixedTick final : public platform::ProcessInfo {
 public:
  std::string ExecutablePath() override { return "/usr/local/bin/Cap"; }
  std::uint32_t TickCount() override { return 4242; }
};

TEST_F(XvfbScreenTest, CaptureOfActiveWindowWithOpenMenuAndCursorEqualsTheScreen) {
  PaintScreen();
  const ::Window frame = Make({.x = 20,
                               .y = 20,
                               .width = 300,
                               .height = 220,
                               .border = 1,
                               .background = Colour(90, 160, 60)});
  const ::Window client = Make(
      {.x = 4, .y = 24, .width = 292, .height = 192, .background = Colour(250, 250, 250)}, frame);
  // A menu reaching out of the window, and a tooltip, which stays out.
  const ::Window menu = Make({.x = 250,
                              .y = 120,
                              .width = 150,
                              .height = 200,
                              .border = 2,
                              .overrideRedirect = true,
                              .saveUnder = true,
                              .types = {"POPUP_MENU"},
                              .background = Colour(30, 60, 220)});
  Make({.x = 420,
        .y = 100,
        .width = 80,
        .height = 24,
        .border = 1,
        .overrideRedirect = true,
        .saveUnder = true,
        .types = {"TOOLTIP"},
        .background = Colour(255, 255, 200)});
  SetActiveWindow(client);
  XWarpPointer(others_, None, root_, 0, 0, 0, 0, 120, 90);
  XSync(others_, False);

  // Where the cursor lands, asked independently; a server without XFixes
  // gets a capture with no cursor at all.
  int eventBase = 0, errorBase = 0;
  std::vector<std::string> cursorArguments;
  if (XFixesQueryExtension(others_, &eventBase, &errorBase)) {
    XFixesCursorImage* cursor = XFixesGetCursorImage(others_);
    ASSERT_NE(cursor, nullptr);
    cursorArguments = {"--cursor", std::to_string(cursor->x - cursor->xhot) + "," +
                                       std::to_string(cursor->y - cursor->yhot) + "," +
                                       std::to_string(std::max(cursor->width, cursor->height))};
    XFree(cursor);
  }

  const TemporaryFolder folder;
  const std::string screenshot = Screenshot(folder.Path());
  FixedTick process;
  posix::FolderFileSystem files{posix::OpenFolder(folder.Path().string())};
  vistrel::testing::FakeClipboard clipboard;
  ScreenCapturer capturer(*platform_, process, files, {folder.Path().string() + "/", "Cap"}, clipboard,
                          platform_->Root());
  CapturedPicture view;
  capturer.CaptureScreen(view);

  const platform::ScreenReading reading = Read();
  const Rect frameBounds = GetVisibleWindowBounds(reading, client);
  const Rect menuBounds = GetVisibleWindowBounds(reading, menu);
  EXPECT_EQ(frameBounds, (Rect{20, 20, 322, 242}));
  EXPECT_EQ(menuBounds, (Rect{250, 120, 404, 324}));
  EXPECT_EQ(view.width, 404 - 20);
  EXPECT_EQ(view.height, 324 - 20);
  const std::string capture = (folder.Path() / "Cap4242.bmp").string();
  ASSERT_TRUE(fs::exists(capture));
  std::vector<std::string> compare = {VISTREL_SYSTEM_PYTHON,
                                      VISTREL_COMPARE_CAPTURE,
                                      capture,
                                      screenshot,
                                      std::to_string(CompareArgumentDepth()),
                                      RectText(frameBounds),
                                      RectText(menuBounds)};
  compare.insert(compare.end(), cursorArguments.begin(), cursorArguments.end());
  EXPECT_EQ(RunProgram(compare), 0);
}

}  // namespace
}  // namespace vistrel::x11
