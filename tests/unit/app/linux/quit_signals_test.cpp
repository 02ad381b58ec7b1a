#include "app/linux/quit_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace vistrel::linux_app {
namespace {

// One byte from fd within a generous bound; 0 when none came.
char ReadByte(int fd) {
  pollfd readable{fd, POLLIN, 0};
  char byte = 0;
  if (::poll(&readable, 1, 10000) != 1 || ::read(fd, &byte, 1) != 1) return 0;
  return byte;
}

// Waits up to 10 s for the child to end; its wait status in status.
bool Ended(pid_t child, int& status) {
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    ::usleep(10000);
  }
  return false;
}

// In a child process: the signals caught, then a loop that never comes back
// to the pipe (the X server hung). It says 'r' when ready and '1' once the
// first signal is in the pipe.
[[noreturn]] void RunBlockedProgram(int report) {
  QuitSignals quitSignals;
  [[maybe_unused]] ssize_t n = ::write(report, "r", 1);
  pollfd readable{quitSignals.ReadFd(), POLLIN, 0};
  while (::poll(&readable, 1, -1) != 1) {
  }
  n = ::write(report, "1", 1);
  for (;;) ::pause();
}

TEST(QuitSignals, ASecondSignalWhileTheFirstWaitsEndsTheProgramByThatSignal) {
  struct Case { int first; int second; };
  for (const Case c : {Case{SIGTERM, SIGTERM}, Case{SIGTERM, SIGINT}, Case{SIGINT, SIGTERM},
                       Case{SIGINT, SIGINT}, Case{SIGHUP, SIGHUP}, Case{SIGHUP, SIGTERM},
                       Case{SIGTERM, SIGHUP}}) {
    const std::string name = std::string(strsignal(c.first)) + " then " + strsignal(c.second);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      RunBlockedProgram(report[1]);
    }
    ::close(report[1]);
    EXPECT_EQ(ReadByte(report[0]), 'r') << name;
    ::kill(child, c.first);
    EXPECT_EQ(ReadByte(report[0]), '1') << name << ": the first signal did not reach the pipe";
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << name << ": the first signal ended it";
    ::kill(child, c.second);
    if (!Ended(child, status)) {
      ADD_FAILURE() << name << ": the second signal did not end it";
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status)) << name;
      EXPECT_EQ(WTERMSIG(status), c.second) << name;
    }
    ::close(report[0]);
  }
}

void NoteSignal(int) {}

TEST(QuitSignals, DestroyingThemPutsTheEarlierHandlersBack) {
  struct sigaction mine {};
  mine.sa_handler = NoteSignal;
  sigemptyset(&mine.sa_mask);
  constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction old[3] {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::sigaction(kSignals[i], &mine, &old[i]), 0);
  {
    QuitSignals quitSignals;
    for (const int number : kSignals) {
      struct sigaction during {};
      ::sigaction(number, nullptr, &during);
      EXPECT_NE(during.sa_handler, &NoteSignal) << strsignal(number);
    }
  }
  for (const int number : kSignals) {
    struct sigaction after {};
    ::sigaction(number, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &NoteSignal) << strsignal(number);
  }
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &old[i], nullptr);
}

}  // namespace
}  // namespace vistrel::linux_app
