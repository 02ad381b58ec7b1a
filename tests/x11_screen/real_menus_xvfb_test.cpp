// The X11 screen with real programs and their real menus, under openbox on
// the Xvfb that run_under_xvfb.sh starts: xterm's Xt menu (Ctrl+click), GTK 3
// and Qt 5 menu-bar menus and openbox's own desktop menu. Where the windows are comes
// from xwininfo and xprop, the picture from ImageMagick's import.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros it would trip on

#include "platform/x11/xlib.h"  // before any other X header: keeps Xlib's macros off our names

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_area.h"
#include "capture/capture_screen.h"
#include "capture/window_table.h"
#include "fakes/fake_clipboard.h"
#include "platform/posix/file_system.h"
#include "platform/x11/display.h"
#include "platform/x11/screen_platform.h"
#include "run_program.h"

extern char** environ;

namespace vistrel::x11 {
namespace {

namespace fs = std::filesystem;
using xvfb_testing::RectText;
using xvfb_testing::RunProgram;

// A program started for the test and ended (by its process id) with it.
class Child {
 public:
  explicit Child(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

long Field(const std::string& text, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(label + R"(:\s*(-?\d+))"))) return -99999;
  return std::stol(match[1]);
}

std::string Hex(::Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// The window on the screen with its border, as xwininfo reports it (its
// upper-left corner is the border's).
Rect XwininfoRect(::Window window) {
  const std::string info = Output("xwininfo -id " + Hex(window));
  const long x = Field(info, "Absolute upper-left X");
  const long y = Field(info, "Absolute upper-left Y");
  const long border = Field(info, "Border width");
  return {std::int32_t(x), std::int32_t(y), std::int32_t(x + Field(info, "Width") + 2 * border),
          std::int32_t(y + Field(info, "Height") + 2 * border)};
}

// Four numbers of a property as xprop prints them ("= 10, 10, 8, 10"), in
// its order: left, right, top, bottom; nullopt when it is not set.
std::optional<std::array<int, 4>> XpropExtents(::Window window, const std::string& property) {
  const std::string text = Output("xprop -id " + Hex(window) + " " + property);
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) return std::nullopt;
  return std::array<int, 4>{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

// What the user sees of a window, as other X clients read it: a window that
// draws its own shadow (_GTK_FRAME_EXTENTS) less that shadow; a client that a
// manager frames grown by the frame it says it draws (_NET_FRAME_EXTENTS).
Rect VisibleRect(::Window window) {
  const Rect inside = XwininfoRect(window);
  if (const auto shadow = XpropExtents(window, "_GTK_FRAME_EXTENTS")) {
    const auto [l, r, t, b] = *shadow;
    return {inside.left + l, inside.top + t, inside.right - r, inside.bottom - b};
  }
  const auto [l, r, t, b] = XpropExtents(window, "_NET_FRAME_EXTENTS").value_or(std::array<int, 4>{});
  return {inside.left - l, inside.top - t, inside.right + r, inside.bottom + b};
}

// Returns once the window manager has handled every event the server had
// sent it before this call, and done what it does on them; false when it did
// not answer within 10 seconds. The managers of GNOME (mutter), Cinnamon
// (muffin) and metacity take the border off each override-redirect window as
// it is mapped, and put it back as it is unmapped: xterm's menu, found
// mapped, may still have its 2-pixel border, 4 pixels wider and taller than
// the screen shows it a moment later. The round trip: the manager answers
// _NET_REQUEST_FRAME_EXTENTS by setting _NET_FRAME_EXTENTS on the unmapped
// window that asked, in the order of its events, so the change of that
// property comes after whatever it did on the events before.
bool WaitForWindowManager() {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window asking = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display, asking, PropertyChangeMask);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = asking;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      ::poll(&connection, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    answered = event.type == PropertyNotify && event.xproperty.window == asking &&
               event.xproperty.atom == extents && event.xproperty.state == PropertyNewValue;
  }
  XDestroyWindow(display, asking);
  XCloseDisplay(display);
  if (!answered)
    std::fprintf(stderr, "the window manager did not answer _NET_REQUEST_FRAME_EXTENTS\n");
  return answered;
}

bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The clock at a fixed tick, so the capture's name is known.
class FixedTick final : public platform::ProcessInfo {
 public:
  std::string ExecutablePath() override { return "/usr/local/bin/Cap"; }
  std::uint32_t TickCount() override { return 77; }
};

class NoView final : public CaptureView {
 public:
  void ShowPicture(std::shared_ptr<const Bitmap>) override {}
};

class RealMenusTest : public ::testing::Test {
 protected:
  // One window manager for the suite: a second one would find the first
  // one's properties still on the root.
  // openbox unless VISTREL_WINDOW_MANAGER names another command ("mutter
  // --x11 --replace"): the frames of GNOME's, MATE's and Cinnamon's managers
  // are tried with the same tests.
  static std::vector<std::string> WindowManagerCommand() {
    const char* named = std::getenv("VISTREL_WINDOW_MANAGER");
    std::vector<std::string> words;
    std::istringstream command(named && *named ? named : "openbox");
    for (std::string word; command >> word;) words.push_back(word);
    return words;
  }

  static void SetUpTestSuite() {
    windowManager_ = std::make_unique<Child>(WindowManagerCommand());
    ASSERT_TRUE(windowManager_->Started());
    ASSERT_TRUE(WaitUntil([] {
      return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
    }));
    // It announces itself before its bindings are in place (the heavier
    // managers take longer).
    std::this_thread::sleep_for(std::chrono::seconds(WindowManagerCommand()[0] == "openbox" ? 1 : 3));
  }
  static void TearDownTestSuite() { windowManager_.reset(); }

  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vistrel-menus-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Waits until the program's window named name is mapped and active, and
  // the window manager has done with it what it does then; the window, or 0.
  ::Window WaitForActive(const std::string& name) {
    ::Window window = 0;
    const bool active = WaitUntil([&] {
      const std::string found =
          Output("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");
      window = static_cast<::Window>(std::strtoul(found.c_str(), nullptr, 10));
      return window != 0 && ActiveWindow() == window;
    });
    return active && WaitForWindowManager() ? window : 0;
  }

  // Opens a menu with open(), trying again (after close()) when a program
  // still starting up let the first try pass; the menu's window once the
  // window manager has handled its mapping, or 0. Windows the rule takes for
  // menus before (a window manager's own, off the screen) do not count.
  ::Window OpenMenu(const std::function<void()>& open, const std::function<void()>& close) {
    const std::vector<platform::WindowHandle> before = Menus();
    for (int attempt = 0; attempt < 3; ++attempt) {
      open();
      for (int i = 0; i < 40; ++i) {
        const std::vector<platform::WindowHandle> menus = Without(Menus(), before);
        if (menus.size() == 1)
          return WaitForWindowManager() ? static_cast<::Window>(menus.front()) : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      close();
    }
    return 0;
  }

  static std::vector<platform::WindowHandle> Without(std::vector<platform::WindowHandle> windows,
                                                      const std::vector<platform::WindowHandle>& some) {
    std::erase_if(windows, [&](platform::WindowHandle w) {
      return std::find(some.begin(), some.end(), w) != some.end();
    });
    return windows;
  }

  // The program whose window is called name has just started: its first
  // menu-bar menu, opened by a click at (20, menuBarY) of the client, is
  // found as the one menu, both are bounded as other X clients see them, and
  // the capture equals the screen inside them.
  void ExpectMenuBarMenuCapturedWithWindow(const std::string& name, int menuBarY) {
    const ::Window client = WaitForActive(name);
    ASSERT_NE(client, 0u);
    const ::Window menu = OpenMenu(
        [&] {
          RunProgram({"xdotool", "mousemove", "--window", std::to_string(client), "20",
                      std::to_string(menuBarY), "click", "1"});
        },
        [] { RunProgram({"xdotool", "key", "Escape"}); });
    ASSERT_NE(menu, 0u);

    EXPECT_EQ(ActiveWindow(), client);
    const Rect frame = VisibleRect(client);
    const Rect menuRect = VisibleRect(menu);
    EXPECT_EQ(BoundsRead(client), frame);
    EXPECT_EQ(BoundsRead(menu), menuRect);
    ExpectCaptureEqualsScreen({frame, menuRect});
    RunProgram({"xdotool", "key", "Escape"});
  }

  std::vector<platform::WindowHandle> Menus(platform::WindowHandle foreground = 0) {
    platform::ScreenReading reading = platform_.ReadScreen(platform_.Root());
    // The menus alone, unless the window in front is named: then its popups too.
    if (reading.foreground.handle != foreground) {
      reading.foreground = {};
      reading.foregroundListedAs = 0;
    }
    TWindowTable table{};
    CollectMenuWindows(reading, table);
    return {table.begin() + 1, table.begin() + 1 + table[0]};
  }

  // The mapped windows that xprop calls tooltips, among the root's children.
  std::vector<::Window> ShownTooltips() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> tooltips;
    if (!XQueryTree(display_.Get(), DefaultRootWindow(display_.Get()), &root, &parent, &children,
                    &count))
      return tooltips;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_.Get(), children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      const std::string type = Output("xprop -id " + Hex(children[i]) + " _NET_WM_WINDOW_TYPE");
      if (type.find("_NET_WM_WINDOW_TYPE_TOOLTIP") != std::string::npos)
        tooltips.push_back(children[i]);
    }
    XFree(children);
    return tooltips;
  }

  // Hovers the middle of the window's button until its tooltip shows; the
  // tooltip once the window manager has handled its mapping, or 0.
  ::Window HoverForTooltip(::Window client) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      RunProgram({"xdotool", "mousemove", "--window", std::to_string(client), "60", "20"});
      RunProgram({"xdotool", "mousemove_relative", "2", "1"});
      ::Window tooltip = 0;
      if (WaitUntil([&] {
            const std::vector<::Window> shown = ShownTooltips();
            tooltip = shown.size() == 1 ? shown.front() : 0;
            return tooltip != 0;
          }))
        return WaitForWindowManager() ? tooltip : 0;
      RunProgram({"xdotool", "mousemove", "0", "0"});
    }
    return 0;
  }

  ::Window ActiveWindow() {
    const auto active = platform_.ReadScreen(platform_.Root()).foreground.handle;
    return static_cast<::Window>(active);
  }

  // The frame the capture keeps of a window in front or a listed one.
  Rect BoundsRead(::Window window) {
    return GetVisibleWindowBounds(platform_.ReadScreen(platform_.Root()), window);
  }

  // A program that has just opened a menu may still be drawing it: the
  // screenshot is taken once two in a row, 300 ms apart, agree. Its path, or
  // empty when the screen kept changing.
  std::string WaitForStillScreen() {
    std::string earlier = (folder_ / "earlier.png").string();
    std::string later = (folder_ / "screenshot.png").string();
    if (RunProgram({"import", "-window", "root", earlier}) != 0) return {};
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (RunProgram({"import", "-window", "root", later}) != 0) return {};
      // compare's exit status is 0 only when no pixel differs.
      if (RunProgram({"compare", "-metric", "AE", earlier, later, "null:"}) == 0) return later;
      std::swap(earlier, later);
    }
    return {};
  }

  // The capture against a screenshot taken just before it: the foreground
  // frame and the menus exactly, white elsewhere, the cursor drawn where it
  // lies inside them.
  void ExpectCaptureEqualsScreen(const std::vector<Rect>& rects, bool cursorInside = true) {
    const std::string screenshot = WaitForStillScreen();
    ASSERT_FALSE(screenshot.empty()) << "the screen did not come to rest";
    ::Display* others = XOpenDisplay(nullptr);
    XFixesCursorImage* cursor = XFixesGetCursorImage(others);
    ASSERT_NE(cursor, nullptr);
    const std::string cursorSquare = std::to_string(cursor->x - cursor->xhot) + "," +
                                     std::to_string(cursor->y - cursor->yhot) + "," +
                                     std::to_string(std::max(cursor->width, cursor->height));
    XFree(cursor);
    XCloseDisplay(others);

    FixedTick process;
    posix::FolderFileSystem files{posix::OpenFolder(folder_.string())};
    vistrel::testing::FakeClipboard clipboard;
    ScreenCapturer capturer(platform_, process, files, {folder_.string() + "/", "Cap"}, clipboard, platform_.Root());
    NoView view;
    capturer.CaptureScreen(view);

    std::vector<std::string> compare = {VISTREL_SYSTEM_PYTHON, VISTREL_COMPARE_CAPTURE,
                                        (folder_ / "Cap77.bmp").string(), screenshot,
                                        std::to_string(DefaultDepth(display_.Get(), 0))};
    for (const Rect& r : rects) compare.push_back(RectText(r));
    if (cursorInside) {
      compare.push_back("--cursor");
      compare.push_back(cursorSquare);
    }
    EXPECT_EQ(RunProgram(compare), 0);
    // A capture never replaces a file: the next one needs the name free.
    fs::remove(folder_ / "Cap77.bmp");
  }

  fs::path folder_;
  Display display_;
  X11ScreenPlatform platform_{display_};
  static inline std::unique_ptr<Child> windowManager_;
};

TEST_F(RealMenusTest, XtermsCtrlClickMenuIsCapturedWithItsWindow) {
  // No shell and no text cursor: a prompt written late or a cursor redrawn
  // as the menu takes the pointer would change the window between the
  // screenshot and the capture.
  Child xterm({"xterm", "-title", "menu subject", "-geometry", "60x20+100+80", "-e", "sh", "-c",
               "printf '\\033[?25l'; exec sleep 600"});
  const ::Window client = WaitForActive("menu subject");
  ASSERT_NE(client, 0u);
  const ::Window menu = OpenMenu(
      [] {
        RunProgram({"xdotool", "mousemove", "250", "200", "keydown", "ctrl", "mousedown", "1"});
      },
      [] {
        RunProgram({"xdotool", "mouseup", "1", "keyup", "ctrl"});
      });
  ASSERT_NE(menu, 0u);

  EXPECT_EQ(ActiveWindow(), client);  // the menu does not take it
  const Rect frame = VisibleRect(client);
  const Rect menuRect = VisibleRect(menu);
  EXPECT_EQ(BoundsRead(client), frame);
  EXPECT_EQ(BoundsRead(menu), menuRect);
  ExpectCaptureEqualsScreen({frame, menuRect});
  RunProgram({"xdotool", "mouseup", "1", "keyup", "ctrl"});
}

TEST_F(RealMenusTest, Gtk3MenuBarMenuIsCapturedWithItsWindow) {
  Child demo({"gtk3-demo", "--run", "menus"});
  ExpectMenuBarMenuCapturedWithWindow("Menus", 12);
}

TEST_F(RealMenusTest, Qt5MenuBarMenuIsCapturedWithItsWindow) {
  Child example({"/usr/lib/x86_64-linux-gnu/qt5/examples/widgets/mainwindows/menus/menus"});
  ExpectMenuBarMenuCapturedWithWindow("Menus", 10);
}

// A tooltip tied to the window in front (WM_TRANSIENT_FOR it, its process) is
// kept with it, and may reach past it; another program's tooltip is not.
TEST_F(RealMenusTest, Gtk3TooltipOfTheWindowInFrontIsKeptAnotherProgramsIsLeftOut) {
  Child front({VISTREL_SYSTEM_PYTHON, VISTREL_TOOLTIP_WINDOW, "tooltip front", "100", "100"});
  const ::Window client = WaitForActive("tooltip front");
  ASSERT_NE(client, 0u);
  const std::vector<platform::WindowHandle> before = Menus(client);
  const ::Window tooltip = HoverForTooltip(client);
  ASSERT_NE(tooltip, 0u);
  const Rect frame = VisibleRect(client);
  const Rect tooltipRect = VisibleRect(tooltip);
  EXPECT_GT(tooltipRect.right, frame.right);  // the test means something only then
  EXPECT_EQ(Without(Menus(client), before), std::vector<platform::WindowHandle>{tooltip});
  ExpectCaptureEqualsScreen({frame, tooltipRect});

  Child other({VISTREL_SYSTEM_PYTHON, VISTREL_TOOLTIP_WINDOW, "tooltip other", "400", "400"});
  ASSERT_NE(WaitForActive("tooltip other"), 0u);
  RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(client)});
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == client; }));
  const std::string found = Output("xdotool search --onlyvisible --name '^tooltip other$'");
  const auto otherClient = static_cast<::Window>(std::strtoul(found.c_str(), nullptr, 10));
  const ::Window othersTooltip = HoverForTooltip(otherClient);
  ASSERT_NE(othersTooltip, 0u);
  EXPECT_EQ(ActiveWindow(), client);
  EXPECT_TRUE(Without(Menus(client), before).empty());
  // The pointer is over the other window, out of the capture.
  ExpectCaptureEqualsScreen({frame}, /*cursorInside=*/false);
}

TEST_F(RealMenusTest, WindowManagersDesktopMenuIsAMenu) {
  const std::vector<platform::WindowHandle> before = Menus();
  const ::Window menu = OpenMenu(
      [] {
        RunProgram({"xdotool", "mousemove", "600", "400", "click", "3"});
      },
      [] {
        RunProgram({"xdotool", "key", "Escape"});
      });
  ASSERT_NE(menu, 0u);
  EXPECT_EQ(BoundsRead(menu), VisibleRect(menu));
  // openbox keeps an unmapped menu window per submenu and a 1x1 support
  // window: none of them counts.
  RunProgram({"xdotool", "key", "Escape"});
  EXPECT_TRUE(WaitUntil([&] { return Without(Menus(), before).empty(); }));
}

}  // namespace
}  // namespace vistrel::x11
