#pragma once

#include "platform/file_system.h"

namespace vistrel::win32 {

// Files through the system's wide (UTF-16) calls, so names outside the ANSI
// code page work.
class Win32FileSystem final : public platform::FileSystem {
 public:
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& name) override;
};

class Win32ProcessInfo final : public platform::ProcessInfo {
 public:
  std::string ExecutablePath() override;
  std::uint32_t TickCount() override;
};

}  // namespace vistrel::win32
