#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"

namespace vistrel::posix {

// The executable's path from the text of /proc/self/exe. Once the program's
// file is removed (a package upgrade puts a new one in its place), the kernel
// adds " (deleted)" to that text: the mark goes, unless a file really stands
// under the whole text (exists says).
std::string ExecutablePathFromLink(std::string link, const std::function<bool(const std::string&)>& exists);

class PosixProcessInfo final : public platform::ProcessInfo {
 public:
  // From /proc/self/exe: the file the kernel started, symbolic links resolved.
  std::string ExecutablePath() override;
  // CLOCK_MONOTONIC in milliseconds, cut to 32 bits so it wraps like the
  // Windows tick count.
  std::uint32_t TickCount() override;
};

}  // namespace vistrel::posix
