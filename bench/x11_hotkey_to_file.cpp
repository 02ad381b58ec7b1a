// Hotkey-to-file on X11: puts a screen-sized window of its own in front,
// showing a picture (a desktop's content, since PNG encoding time depends on
// it), then per round presses each resident program's hotkey in-process with
// XTest and waits (inotify) for the complete file, and runs each peer tool
// (x11_peers.h) to its end as a key binding would; the rounds interleave the
// subjects so they share the conditions.
// Afterwards it times how long each resident program keeps other clients
// waiting per capture (a probe connection's longest round trip while the
// capture runs: the server held, or busy with the grab), with 50 more mapped
// windows under its own, and reads vistrel's memory (VmHWM, VmRSS) before
// and after 200 further captures.
//
// Usage: vistrel_x11_hotkey_bench VISTREL_PID VISTREL_DIR REFERENCE_DIR PEER_DIR
//                                 [ROUNDS [bmp|png [PICTURE.png]]]
//   vistrel: Ctrl+F1 into VISTREL_DIR, in the format given (bmp unless png);
//   the reference: Ctrl+F2 into REFERENCE_DIR (always BMP); each peer tool
//   into a folder of its own under PEER_DIR (png: the installed ones of
//   maim, ksnip, xfce4-screenshooter, gnome-screenshot, flameshot and scrot;
//   bmp: scrot and maim of the whole screen). PICTURE is shown in the front
//   window, tiled or cropped to the screen; without it the window is flat.
//   VISTREL_BENCH_FRONT=WIDTHxHEIGHT makes the front window that size, at
//   (200, 150), instead of the whole screen: a capture then keeps a part of
//   a large desktop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x11_peers.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

off_t FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// A PNG's pixels as a 24-bit TrueColor screen keeps them: 32 bits a pixel,
// blue, green, red and an unused byte in memory.
struct Picture {
  int width = 0, height = 0;
  std::vector<char> pixels;
};

Picture ReadPicture(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) Die(path + ": " + image.message);
  image.format = PNG_FORMAT_BGRA;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                  std::vector<char>(PNG_IMAGE_SIZE(image))};
  // Frees what the reading holds, failed or not.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) Die(path + ": " + image.message);
  return picture;
}

class ServerPixmap {
 public:
  ServerPixmap(Display* display, Drawable screenOf, int width, int height, int depth)
      : display_(display),
        pixmap_(XCreatePixmap(display, screenOf, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              static_cast<unsigned>(depth))) {}
  ServerPixmap(const ServerPixmap&) = delete;
  ServerPixmap& operator=(const ServerPixmap&) = delete;
  ~ServerPixmap() { XFreePixmap(display_, pixmap_); }
  Pixmap get() const { return pixmap_; }

 private:
  Display* display_;
  Pixmap pixmap_;
};

class BenchScreen {
 public:
  BenchScreen() : display_(XOpenDisplay(nullptr)) {
    if (!display_) Die("no X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Die("no XTest");
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
  }
  ~BenchScreen() { XCloseDisplay(display_); }

  int width() const { return width_; }
  int height() const { return height_; }

  // Small mapped windows that the window list of a capture walks through.
  void MapWindowsBelow(int count) {
    const Window root = DefaultRootWindow(display_);
    for (int i = 0; i < count; ++i) {
      const Window window =
          XCreateSimpleWindow(display_, root, 20 * (i % 10), 20 * (i / 10), 120, 80, 0, 0, 0x808080);
      XStoreName(display_, window, ("vistrel-bench-" + std::to_string(i)).c_str());
      XMapWindow(display_, window);
    }
    XSync(display_, False);
  }

  int TopLevelCount() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    int mapped = 0;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable) ++mapped;
    }
    if (children) XFree(children);
    return mapped;
  }

  // A full-screen window of ours in front, active, with the pointer on it,
  // showing the picture at the given path (flat without one).
  void ShowWindowInFront(const std::string& picture, int frontWidth = 0, int frontHeight = 0) {
    const Window root = DefaultRootWindow(display_);
    const bool whole = frontWidth <= 0 || frontHeight <= 0;
    const int x = whole ? 0 : 200, y = whole ? 0 : 150;
    window_ = XCreateSimpleWindow(display_, root, x, y, whole ? width_ : frontWidth,
                                  whole ? height_ : frontHeight, 0, 0, 0x336699);
    if (!picture.empty()) SetBackground(ReadPicture(picture));
    XStoreName(display_, window_, "vistrel-bench");
    if (whole) {
      Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
      XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
    } else {
      // Placed where asked, not where the window manager would put it.
      XSizeHints hints{};
      hints.flags = USPosition | USSize;
      hints.x = x;
      hints.y = y;
      hints.width = frontWidth;
      hints.height = frontHeight;
      XSetWMNormalHints(display_, window_, &hints);
    }
    XMapRaised(display_, window_);
    XWarpPointer(display_, None, root, 0, 0, 0, 0, whole ? width_ / 2 : x + frontWidth / 2,
                 whole ? height_ / 2 : y + frontHeight / 2);
    XSync(display_, False);
    const auto start = Clock::now();
    while (!FrontIsActive()) {
      if (MillisecondsSince(start) > 10000) Die("the bench window did not become active");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  Window front() const { return window_; }

  bool FrontIsActive() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
      active = *reinterpret_cast<Window*>(data);
    }
    if (data) XFree(data);
    return active == window_;
  }

  void PressWithControl(KeySym key) {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
  }

 private:
  // The picture as the window's background: the server tiles it from the
  // window's corner (so a larger one is cropped) and repaints it itself, as
  // a program in front would draw its own content.
  void SetBackground(const Picture& picture) {
    const int screen = DefaultScreen(display_);
    const Visual* visual = DefaultVisual(display_, screen);
    if (DefaultDepth(display_, screen) != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff) {
      Die("a picture needs a 24-bit TrueColor screen");
    }
    XImage image{};
    image.width = picture.width;
    image.height = picture.height;
    image.format = ZPixmap;
    image.data = const_cast<char*>(picture.pixels.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = picture.width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!XInitImage(&image)) Die("the picture makes no X image");
    // The window holds the pixmap on its own once it is its background.
    const ServerPixmap pixmap(display_, window_, picture.width, picture.height, 24);
    XPutImage(display_, pixmap.get(), DefaultGC(display_, screen), &image, 0, 0, 0, 0,
              static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    XSetWindowBackgroundPixmap(display_, window_, pixmap.get());
  }

  Display* display_;
  Window window_ = None;
  int width_ = 0, height_ = 0;
};

// Waits for complete pictures (files of the extension) appearing in one
// folder: of the given size, or of any size when it is 0 (a PNG's varies;
// the program renames it into place only once complete). A file written
// unnamed (O_TMPFILE) and linked into place when complete shows only as
// created: its close is not reported under a name.
class FolderWatch {
 public:
  FolderWatch(std::string folder, off_t size, std::string extension = ".bmp")
      : folder_(std::move(folder)), size_(size), extension_(std::move(extension)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || inotify_add_watch(fd_, folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE) < 0) {
      Die("cannot watch " + folder_);
    }
  }
  ~FolderWatch() { close(fd_); }

  // The path of the next picture of the full size, removed once seen so the
  // folder stays small; empty after 5 s without one.
  std::string Next() {
    const auto start = Clock::now();
    alignas(inotify_event) char buffer[4096];
    while (MillisecondsSince(start) < 5000) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const ssize_t length = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len ? event->name : "";
        if (!name.ends_with(extension_) || name[0] == '.') continue;
        const std::string path = folder_ + "/" + name;
        if (size_ != 0 ? FileSize(path) != size_ : FileSize(path) <= 0) continue;
        unlink(path.c_str());
        return path;
      }
    }
    return {};
  }

 private:
  std::string folder_;
  off_t size_;
  std::string extension_;
  int fd_ = -1;
};

// Round trips on a connection of its own, back to back, on a thread: while
// another client holds the server (or the server is busy with its request)
// one of them waits until it is free. The longest one in a window of time is
// how long others were kept waiting. Runs only while measured: it takes a
// core of its own.
class StallProbe {
 public:
  StallProbe() : display_(XOpenDisplay(nullptr)) {
    if (!display_) Die("the probe has no X display");
    thread_ = std::thread([this] { Run(); });
  }
  ~StallProbe() {
    running_ = false;
    thread_.join();
    XCloseDisplay(display_);
  }
  void Begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    longest_ = 0;
  }
  double End() {
    // The round trip under way may be the one waiting: let it finish.
    const auto seen = trips_.load();
    while (trips_.load() < seen + 2) std::this_thread::yield();
    std::lock_guard<std::mutex> lock(mutex_);
    return longest_;
  }

 private:
  void Run() {
    auto last = Clock::now();
    while (running_) {
      XNoOp(display_);
      XSync(display_, False);
      const auto now = Clock::now();
      const double gap = std::chrono::duration<double, std::milli>(now - last).count();
      last = now;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        longest_ = std::max(longest_, gap);
      }
      ++trips_;
    }
  }

  Display* display_;
  std::atomic<bool> running_{true};
  std::atomic<long> trips_{0};
  std::mutex mutex_;
  double longest_ = 0;
  std::thread thread_;
};

std::map<std::string, long> MemoryOf(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::map<std::string, long> kib;
  std::string line;
  while (std::getline(status, line)) {
    for (const char* field : {"VmHWM:", "VmRSS:"}) {
      if (line.rfind(field, 0) == 0) kib[field] = std::atol(line.c_str() + std::string(field).size());
    }
  }
  return kib;
}

struct Series {
  std::string name;
  std::vector<double> ms;
  double Quantile(double q) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
  }
  double Median() const { return Quantile(0.5); }
};

// A peer tool's times, or why it has none: not installed, or the failure of
// the first run that went wrong (the bench then goes on without it).
struct Peer {
  peers::Tool tool;
  Series series;
  std::string problem;
};

// The last lines of a tool's stderr, indented under its row.
std::string Indented(const std::string& text, size_t most = 12) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
  std::string indented;
  for (size_t i = lines.size() > most ? lines.size() - most : 0; i < lines.size(); ++i) {
    indented += (indented.empty() ? "      " : "\n      ") + lines[i];
  }
  return indented;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    Die("usage: vistrel_x11_hotkey_bench VISTREL_PID VISTREL_DIR REFERENCE_DIR PEER_DIR "
        "[ROUNDS [bmp|png [PICTURE.png]]]");
  }
  const std::string vistrelPid = argv[1], vistrelDir = argv[2], referenceDir = argv[3], peerDir = argv[4];
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 30;
  // png: vistrel runs with --format png, and the peers write PNG too.
  const std::string format = argc > 6 ? argv[6] : "bmp";
  const std::string picture = argc > 7 ? argv[7] : "";

  XInitThreads();  // the stall probe's connection lives on a thread of its own
  BenchScreen screen;
  const int extraWindows = 50;
  screen.MapWindowsBelow(extraWindows);
  int frontWidth = 0, frontHeight = 0;
  if (const char* front = std::getenv("VISTREL_BENCH_FRONT"))
    std::sscanf(front, "%dx%d", &frontWidth, &frontHeight);
  screen.ShowWindowInFront(picture, frontWidth, frontHeight);
  // A window smaller than the screen comes with its frame: any complete file.
  const off_t size = frontWidth > 0 ? 0 : 54 + off_t{screen.width()} * screen.height() * 4;
  FolderWatch vistrelFiles(vistrelDir, format == "png" ? 0 : size, "." + format);
  FolderWatch referenceFiles(referenceDir, size);

  auto press = [&](KeySym key, FolderWatch& files) {
    const auto start = Clock::now();
    screen.PressWithControl(key);
    if (files.Next().empty()) Die("no complete picture within 5 s");
    return MillisecondsSince(start);
  };

  std::vector<Peer> peerList;
  for (auto& tool : peers::Tools(format, screen.front(), peerDir)) {
    if (mkdir(tool.folder.c_str(), 0755) != 0 && errno != EEXIST) Die("cannot make " + tool.folder);
    const bool installed = peers::Installed(tool.command[0]);
    peerList.push_back({tool, {tool.name, {}}, installed ? "" : "not installed"});
  }
  const int timeLimitMs = 10000;
  auto runPeer = [&](Peer& peer, int round, bool counted) {
    if (!peer.problem.empty()) return;
    const peers::Outcome outcome = peers::RunToEnd(peer.tool.command, timeLimitMs);
    std::string failure = outcome.failure;
    if (!peers::TakePicture(peer.tool) && failure.empty()) failure = "wrote no complete picture";
    if (failure.empty()) {
      if (counted) peer.series.ms.push_back(outcome.ms);
      return;
    }
    peer.problem = "failed in round " + std::to_string(round + 1) + ": " + failure;
    peer.problem += outcome.errors.empty() ? ", nothing on stderr" : ", stderr:\n" + Indented(outcome.errors);
  };

  Series vistrel{"vistrel (Ctrl+F1)", {}}, reference{"reference (Ctrl+F2)", {}};
  const int warmup = 5;
  for (int round = 0; round < warmup + rounds; ++round) {
    const bool counted = round >= warmup;
    const double vistrelMs = press(XK_F1, vistrelFiles);
    const double referenceMs = press(XK_F2, referenceFiles);
    if (counted) {
      vistrel.ms.push_back(vistrelMs);
      reference.ms.push_back(referenceMs);
    }
    for (auto& peer : peerList) runPeer(peer, round, counted);
    // The peers' active-window modes take this window; one that took the
    // focus would make the others capture something else.
    if (!screen.FrontIsActive()) Die("the bench window is no longer active after round " + std::to_string(round + 1));
  }

  const std::string shown = picture.empty() ? "a flat window" : picture.substr(picture.rfind('/') + 1);
  std::printf("hotkey (or start) to complete file, %dx%d at 24 bits, %s (the reference: BMP), %s in front, "
              "%d rounds after %d warm-up:\n",
              screen.width(), screen.height(), format.c_str(), shown.c_str(), rounds, warmup);
  std::printf("  %-22s %9s %9s %9s\n", "", "median", "p10", "p90");
  auto printRow = [](const Series& s) {
    std::printf("  %-22s %7.1f ms %7.1f ms %7.1f ms\n", s.name.c_str(), s.Median(), s.Quantile(0.1), s.Quantile(0.9));
  };
  printRow(vistrel);
  printRow(reference);
  for (const auto& peer : peerList) {
    if (peer.problem.empty()) {
      printRow(peer.series);
    } else {
      std::printf("  %-22s %s\n", peer.tool.name.c_str(), peer.problem.c_str());
    }
  }
  const double ratio = vistrel.Median() / reference.Median();
  std::printf("  vistrel / reference (medians): %.2fx%s\n", ratio,
              format == "bmp" ? " (goal: within 1.3x)" : " (vistrel encodes PNG, the reference writes BMP)");
  const Peer* fastest = nullptr;
  for (const auto& peer : peerList) {
    if (!peer.problem.empty()) continue;
    std::printf("  %s / vistrel: %.1fx\n", peer.tool.name.c_str(), peer.series.Median() / vistrel.Median());
    if (!fastest || peer.series.Median() < fastest->series.Median()) fastest = &peer;
  }
  if (fastest) {
    std::printf("  fastest peer, %s / vistrel: %.1fx (goal: at least 5x)\n", fastest->tool.name.c_str(),
                fastest->series.Median() / vistrel.Median());
  } else {
    std::printf("  no peer has figures\n");
  }
  std::printf("  the peers, a new process per picture, timed to its end with the file written:\n");
  for (const auto& peer : peerList) std::printf("    %s\n", peer.tool.shown.c_str());
  std::fflush(stdout);

  // How long other clients wait per capture, with the windows mapped.
  {
    StallProbe probe;
    Series stalls[] = {{"vistrel (Ctrl+F1)", {}}, {"reference (Ctrl+F2)", {}}};
    const int presses = 30;
    for (int i = 0; i < presses; ++i) {
      probe.Begin();
      press(XK_F1, vistrelFiles);
      stalls[0].ms.push_back(probe.End());
      probe.Begin();
      press(XK_F2, referenceFiles);
      stalls[1].ms.push_back(probe.End());
    }
    std::printf("longest wait of another client per capture (server held or busy), %d mapped top-level "
                "windows, %d captures:\n",
                screen.TopLevelCount(), presses);
    std::printf("  %-22s %9s %9s %9s\n", "", "median", "p90", "max");
    for (const auto& s : stalls) {
      std::printf("  %-22s %7.2f ms %7.2f ms %7.2f ms\n", s.name.c_str(), s.Quantile(0.5), s.Quantile(0.9),
                  s.Quantile(1.0));
    }
  }

  const auto before = MemoryOf(vistrelPid);
  const int captures = 200;
  for (int i = 0; i < captures; ++i) press(XK_F1, vistrelFiles);
  const auto after = MemoryOf(vistrelPid);
  std::printf("vistrel memory over %d more captures: VmHWM %ld -> %ld KiB, VmRSS %ld -> %ld KiB (%s)\n", captures,
              before.at("VmHWM:"), after.at("VmHWM:"), before.at("VmRSS:"), after.at("VmRSS:"),
              after.at("VmHWM:") - before.at("VmHWM:") < 1024 ? "flat" : "grew");
  return 0;
}
