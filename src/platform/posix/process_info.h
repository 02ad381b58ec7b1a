#pragma once

#include "platform/file_system.h"

namespace vistrel::posix {

class PosixProcessInfo final : public platform::ProcessInfo {
 public:
  // From /proc/self/exe: the file the kernel started, symbolic links resolved.
  std::string ExecutablePath() override;
  // CLOCK_MONOTONIC in milliseconds, cut to 32 bits so it wraps like the
  // Windows tick count.
  std::uint32_t TickCount() override;
};

}  // namespace vistrel::posix
