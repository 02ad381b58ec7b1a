#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vistrel::testing {

// A program started for a test and stopped (SIGTERM, then SIGKILL) with the
// object, by its process id. Its output goes to /dev/null unless a descriptor
// is handed to it as extraFd, which it keeps open under the same number.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, int extraFd = -1);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // True while the program has not ended.
  bool Running();

 private:
  pid_t pid_ = -1;
};

// Runs a command line through the shell and gives its standard output.
std::string RunAndRead(const std::string& command);

}  // namespace vistrel::testing
