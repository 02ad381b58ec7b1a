#pragma once

#include <string>

#include "platform/file_system.h"

namespace vistrel::win32 {

// Files through the system's wide (UTF-16) calls, so names outside the ANSI
// code page work. A complete file is flushed to the disk (FlushFileBuffers)
// and moved to its final name only when no file or folder holds that name.
class Win32FileSystem final : public platform::FileSystem {
 public:
  std::unique_ptr<platform::OutputFile> CreateBeside(const platform::FileName& name) override;
};

// The names a save tries, in this order, for its temporary file beside the
// final one (path in UTF-16). Each is taken only when no file, link or folder
// of that name exists, so a name planted in a folder others can write to is
// passed over, never written through.
std::wstring TemporaryPath(const std::wstring& finalPath, unsigned attempt);
inline constexpr unsigned kTemporaryPathAttempts = 16;

class Win32ProcessInfo final : public platform::ProcessInfo {
 public:
  std::string ExecutablePath() override;
  std::uint32_t TickCount() override;
};

}  // namespace vistrel::win32
