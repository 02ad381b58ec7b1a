// Hotkey-to-file on X11: puts a screen-sized window of its own in front,
// then per round presses each resident program's hotkey in-process with XTest
// and waits (inotify) for the complete file, and runs each one-shot tool to
// its end; the rounds interleave the subjects so they share the conditions.
// Afterwards it times how long each resident program keeps other clients
// waiting per capture (a probe connection's longest round trip while the
// capture runs: the server held, or busy with the grab), with 50 more mapped
// windows under its own, and reads vistrel's memory (VmHWM, VmRSS) before
// and after 200 further captures.
//
// Usage: vistrel_x11_hotkey_bench VISTREL_PID VISTREL_DIR REFERENCE_DIR SHOT_DIR [ROUNDS]
//   vistrel: Ctrl+F1 into VISTREL_DIR; the reference: Ctrl+F2 into
//   REFERENCE_DIR; scrot and maim write SHOT_DIR/shot.bmp.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

  // A full-screen window of ours in front, active, with the pointer on it.
  void ShowWindowInFront() {
    const Window root = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root, 0, 0, width_, height_, 0, 0, 0x336699);
    XStoreName(display_, window_, "vistrel-bench");
    Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
    XMapRaised(display_, window_);
    XWarpPointer(display_, None, root, 0, 0, 0, 0, width_ / 2, height_ / 2);
    XSync(display_, False);
    const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    const auto start = Clock::now();
    while (ActiveWindow(active) != window_) {
      if (MillisecondsSince(start) > 10000) Die("the bench window did not become active");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
  Window ActiveWindow(Atom active) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), active, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1) {
      result = *reinterpret_cast<Window*>(data);
    }
    if (data) XFree(data);
    return result;
  }

  Display* display_;
  Window window_ = None;
  int width_ = 0, height_ = 0;
};

// Waits for complete pictures (files of the extension) appearing in one
// folder: of the given size, or of any size when it is 0 (a PNG's varies;
// the program renames it into place only once complete).
class FolderWatch {
 public:
  FolderWatch(std::string folder, off_t size, std::string extension = ".bmp")
      : folder_(std::move(folder)), size_(size), extension_(std::move(extension)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || inotify_add_watch(fd_, folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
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

double RunToEnd(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) Die("cannot start " + command[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const double elapsed = MillisecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Die(command[0] + " failed");
  return elapsed;
}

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
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5)
    Die("usage: vistrel_x11_hotkey_bench VISTREL_PID VISTREL_DIR REFERENCE_DIR SHOT_DIR [ROUNDS [bmp|png]]");
  const std::string vistrelPid = argv[1], vistrelDir = argv[2], referenceDir = argv[3], shotDir = argv[4];
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 30;
  // png: vistrel runs with --format png, and scrot and maim write PNG too.
  const std::string format = argc > 6 ? argv[6] : "bmp";

  XInitThreads();  // the stall probe's connection lives on a thread of its own
  BenchScreen screen;
  const int extraWindows = 50;
  screen.MapWindowsBelow(extraWindows);
  screen.ShowWindowInFront();
  const off_t size = 54 + off_t{screen.width()} * screen.height() * 4;
  FolderWatch vistrelFiles(vistrelDir, format == "png" ? 0 : size, "." + format);
  FolderWatch referenceFiles(referenceDir, size);
  const std::string shot = shotDir + "/shot." + format;

  auto press = [&](KeySym key, FolderWatch& files) {
    const auto start = Clock::now();
    screen.PressWithControl(key);
    if (files.Next().empty()) Die("no complete picture within 5 s");
    return MillisecondsSince(start);
  };
  auto oneShot = [&](std::vector<std::string> command) {
    const double elapsed = RunToEnd(command);
    if (FileSize(shot) <= 0) Die(command[0] + " wrote no picture");
    unlink(shot.c_str());
    return elapsed;
  };

  Series series[] = {{"vistrel (Ctrl+F1)", {}}, {"reference (Ctrl+F2)", {}},
                     {"scrot", {}}, {"maim", {}}};
  const int warmup = 5;
  for (int round = 0; round < warmup + rounds; ++round) {
    const double times[] = {
        press(XK_F1, vistrelFiles),
        press(XK_F2, referenceFiles),
        oneShot({"scrot", "-o", shot}),
        oneShot({"maim", "--format=" + format, shot}),
    };
    if (round < warmup) continue;
    for (int i = 0; i < 4; ++i) series[i].ms.push_back(times[i]);
  }

  std::printf("hotkey (or start) to complete file, %dx%d at 24 bits, %s (the reference: BMP), %d rounds after %d warm-up:\n",
              screen.width(), screen.height(), format.c_str(), rounds, warmup);
  std::printf("  %-22s %9s %9s %9s\n", "", "median", "p10", "p90");
  for (const auto& s : series) {
    std::printf("  %-22s %7.1f ms %7.1f ms %7.1f ms\n", s.name.c_str(), s.Quantile(0.5), s.Quantile(0.1),
                s.Quantile(0.9));
  }
  const double ratio = series[0].Quantile(0.5) / series[1].Quantile(0.5);
  std::printf("  vistrel / reference (medians): %.2fx%s\n", ratio,
              format == "bmp" ? " (goal: within 1.3x)" : " (vistrel encodes PNG, the reference writes BMP)");
  std::printf("  scrot / vistrel: %.1fx (goal: at least 5x), maim / vistrel: %.1fx (goal: at least 10x)\n",
              series[2].Quantile(0.5) / series[0].Quantile(0.5), series[3].Quantile(0.5) / series[0].Quantile(0.5));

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
