#pragma once

#include <string>

#include "platform/file_system.h"

namespace vistrel::win32_app {

// With --dir the captures go to another folder under the same name rule:
// the capture's name is made from this executable path, folder\<the real
// executable's file name>. The tick is the real process's.
class CaptureFolderProcess final : public platform::ProcessInfo {
 public:
  // folder: UTF-8, relative ones taken from the current folder at start.
  CaptureFolderProcess(platform::ProcessInfo& process, const std::string& folder);

  // Also makes the folder and its parents when missing, so a folder removed
  // while the program runs comes back with the next capture; when that
  // fails, creating the file reports it.
  std::string ExecutablePath() override;
  std::uint32_t TickCount() override { return process_.TickCount(); }

 private:
  platform::ProcessInfo& process_;
  std::wstring folder_;  // full path, no final separator
};

// Makes folder (a full path) and its parents; false when it is not there
// afterwards.
bool MakeFolders(const std::wstring& folder);

}  // namespace vistrel::win32_app
