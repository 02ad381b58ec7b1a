/*
 * Checks that standard streams closed at start are opened on /dev/null before the program creates
 * other descriptors. Each case forks a child that closes some streams, runs the start-up calls and
 * writes what it finds to a pipe, and the parent compares that with its own streams.
 */
#include "app/linux/standard_streams.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/linux/quit_signals.h"

namespace vistrel::linux_app {
namespace {

// readlink adds no terminator, so the length it returns sets the string's end. A descriptor that
// is not open has no entry and gives "(closed)".
std::string Target(int fd) {
  char target[256] = {};
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "(closed)";
}

// In a child started with some of its standard streams closed, as a desktop
// entry may start the program: what the three streams and the signal pipe
// are afterwards, one line each, sent back through report.
[[noreturn]] void RunWithClosedStreams(const std::vector<int>& closed, int report) {
  for (const int fd : closed) ::close(fd);
  // Must come before QuitSignals: new descriptors take the lowest free numbers, so with 1 and 2
  // closed its pipe would land on them and receive ordinary output.
  OpenStandardStreams();
  QuitSignals quitSignals;
  std::string text;
  for (int fd = 0; fd <= 2; ++fd) text += Target(fd) + "\n";
  text += std::to_string(quitSignals.ReadFd()) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(report, text.data(), text.size());
  ::_exit(0);
}

TEST(StandardStreams, ClosedOnesAreOpenOnDevNullBeforeThePipeIsMade) {
  for (const std::vector<int>& closed : {std::vector<int>{1, 2}, {0, 1, 2}, {2}, {0}}) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      RunWithClosedStreams(closed, report[1]);
    }
    ::close(report[1]);
    std::string text;
    char buffer[512];
    // Reads until end of file, which comes only because the parent has closed its own write end.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string expected;
    for (int fd = 0; fd <= 2; ++fd) {
      // The child inherits the parent's streams, so those it did not close must still have the
      // parent's targets.
      const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      expected += (wasClosed ? std::string("/dev/null") : Target(fd)) + "\n";
    }
    // Fatal, because the number parsed below is only there if the three lines before it match.
    ASSERT_EQ(text.substr(0, expected.size()), expected) << "closed: " << closed.size();
    EXPECT_GT(std::stoi(text.substr(expected.size())), 2) << "the signal pipe took a standard stream";
  }
}

}  // namespace
}  // namespace vistrel::linux_app
