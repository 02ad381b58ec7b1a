#pragma once

#include <string>

#include "platform/file_system.h"

namespace vistrel::linux_app {

// The capture takes its file name from the executable's path ("vistrel" at
// tick 123456 gives vistrel123456.bmp beside it). On Linux the captures go
// to the user's pictures folder instead, so this presents the executable as
// if it lay there: folder/<executable's file name>. The tick is the real
// process's.
class CaptureFolderProcess final : public platform::ProcessInfo {
 public:
  CaptureFolderProcess(platform::ProcessInfo& process, std::string folder);

  // Also makes the folder (and its parents) when it is missing, so a folder
  // removed while the program runs comes back with the next capture; when
  // that fails, creating the file reports it.
  std::string ExecutablePath() override;
  std::uint32_t TickCount() override { return process_.TickCount(); }

  const std::string& Folder() const { return folder_; }

 private:
  platform::ProcessInfo& process_;
  std::string folder_;
};

// Makes folder and its parents; false when it is not there afterwards.
bool MakeFolder(const std::string& folder);

}  // namespace vistrel::linux_app
