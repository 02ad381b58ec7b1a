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

  // Makes the folder and its parents now, at start, so a folder --dir gets
  // wrong is told before any window opens: a UsageError when it has a quote
  // in it (what "C:\My Shots\" arrives as: the system's command-line rules
  // let the backslash keep the closing quote) or cannot be made.
  void MakeNow();

  // Also makes the folder and its parents when missing, so a folder removed
  // while the program runs comes back with the next capture; when that
  // fails, creating the file reports it.
  std::string ExecutablePath() override;
  std::uint32_t TickCount() override { return process_.TickCount(); }

 private:
  platform::ProcessInfo& process_;
  std::string given_;    // as the command line gave it
  std::wstring folder_;  // full path, no final separator
};

// Makes folder (a full path) and its parents; false when it is not there
// afterwards.
bool MakeFolders(const std::wstring& folder);

}  // namespace vistrel::win32_app
