#pragma once

#include "platform/posix/unique_fd.h"

namespace vistrel::linux_app {

// SIGTERM, SIGINT and SIGHUP turned into bytes on a pipe, so the event loop
// can end the program in its own time (a signal handler may do almost
// nothing). While the object lives the first of these signals no longer kills
// the process; a second one (any of them), while the program is still ending, does, by
// the signal's default action. Destroying the object puts the earlier
// handlers back. One at a time per process.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Readable once a signal has come.
  int ReadFd() const { return readEnd_.Get(); }
  // Empties the pipe; true when a signal had come.
  bool Take();

 private:
  posix::UniqueFd readEnd_;
  posix::UniqueFd writeEnd_;
};

}  // namespace vistrel::linux_app
