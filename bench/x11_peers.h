// The screenshot tools a Linux user binds to a key instead of keeping a
// program resident, as the X11 hotkey bench runs them: a new process per
// picture, started from the command line a binding holds, timed from its
// start to its end with the picture in place.
#pragma once

#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace peers {

struct Tool {
  std::string name;
  std::vector<std::string> command;
  std::string folder;  // its own, so it finds nothing of the others there
  std::string file;    // the picture's path, or empty: it names it itself
  std::string shown;   // the command line, FILE and DIR standing for those
};

// Each in a folder of its own under parent, its command line as a key
// binding holds it (FILE: the picture's path there; a tool given DIR names
// its picture itself). png: each tool's active-window mode where it has one
// (flameshot has none and takes the whole screen), the window's id passed as
// a binding's $(xdotool getactivewindow) gives it. bmp: scrot and maim of
// the whole screen, as the earlier figures were taken.
inline std::vector<Tool> Tools(const std::string& format, Window active, const std::string& parent) {
  auto tool = [&](const std::string& name, const std::vector<std::string>& arguments) {
    Tool made{name, {name}, parent + "/" + name, {}, name};
    for (const auto& word : arguments) {
      if (word == "FILE") made.file = made.folder + "/shot." + format;
      made.command.push_back(word == "FILE" ? made.file : word == "DIR" ? made.folder : word);
      made.shown += " " + word;
    }
    return made;
  };
  if (format == "bmp") return {tool("scrot", {"-o", "FILE"}), tool("maim", {"--format=bmp", "FILE"})};
  return {
      tool("maim", {"-i", std::to_string(active), "FILE"}),
      tool("ksnip", {"-a", "-p", "FILE"}),
      tool("xfce4-screenshooter", {"-w", "-s", "FILE"}),
      tool("gnome-screenshot", {"-w", "-f", "FILE"}),
      tool("flameshot", {"full", "-p", "DIR"}),
      tool("scrot", {"-u", "-b", "FILE"}),
  };
}

// On PATH, where the shell of a key binding looks for it.
inline bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Whether a picture is all there: a PNG ends with its IEND chunk, a BMP is
// as long as its header says.
inline bool IsCompletePicture(const std::string& path) {
  const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || info.st_size < 26) return false;
  std::array<unsigned char, 12> bytes{};
  if (pread(file.get(), bytes.data(), 8, 0) != 8) return false;
  if (bytes[0] == 'B' && bytes[1] == 'M') {
    return (bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<off_t>(bytes[5]) << 24) == info.st_size;
  }
  static constexpr unsigned char kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  return pread(file.get(), bytes.data(), 12, info.st_size - 12) == 12 && std::memcmp(bytes.data(), kIend, 12) == 0;
}

// Whether the tool left a complete picture; its folder is emptied either
// way, so the next run starts from nothing.
inline bool TakePicture(const Tool& tool) {
  bool complete = !tool.file.empty() && IsCompletePicture(tool.file);
  std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(tool.folder.c_str()), closedir);
  while (dirent* entry = folder ? readdir(folder.get()) : nullptr) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = tool.folder + "/" + entry->d_name;
    if (tool.file.empty() && IsCompletePicture(path)) complete = true;
    unlink(path.c_str());
  }
  return complete;
}

struct Outcome {
  double ms = 0;
  std::string failure;  // empty when it ended with status 0
  std::string errors;   // what it wrote to stderr
};

class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t length = 0;
  while ((length = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
    text.append(buffer, static_cast<size_t>(length));
  }
  return text;
}

// Empty for a clean exit.
inline std::string StatusFailure(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
}

// Runs a command to its end as a key binding starts it: no terminal (stdin
// and stdout on /dev/null), stderr kept for the report. Its own process
// group, so a run past the time limit goes with anything it started.
inline Outcome RunToEnd(const std::vector<std::string>& command, int timeLimitMs) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const UniqueFd errors(memfd_create("peer-stderr", MFD_CLOEXEC));
  SpawnSettings settings;
  posix_spawn_file_actions_addopen(settings.actions(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(settings.actions(), 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(settings.actions(), errors.get(), 2);
  posix_spawnattr_setflags(settings.attributes(), POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(settings.attributes(), 0);

  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (const int error =
          posix_spawnp(&child, argv[0], settings.actions(), settings.attributes(), argv.data(), environ)) {
    outcome.failure = "cannot start: " + std::string(std::strerror(error));
    return outcome;
  }
  // Every path below reaps the child.
  // (The system call itself: glibc 2.36 declares pidfd_open without C linkage.)
  const UniqueFd process(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  pollfd ending{process.get(), POLLIN, 0};
  if (process.get() < 0) {
    outcome.failure = "cannot watch its end: " + std::string(std::strerror(errno));
  } else if (poll(&ending, 1, timeLimitMs) != 1) {
    outcome.failure = "did not end within " + std::to_string(timeLimitMs / 1000) + " s";
  }
  if (!outcome.failure.empty()) kill(-child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (outcome.failure.empty()) outcome.failure = StatusFailure(status);
  outcome.errors = ReadAll(errors.get());
  return outcome;
}

}  // namespace peers
