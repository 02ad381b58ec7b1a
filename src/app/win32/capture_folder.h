#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace vistrel::win32_app {

// The folder --dir names, where the captures go instead of beside the
// executable, under the same name rule.
class CaptureFolder {
 public:
  // folder: UTF-8, relative ones taken from the current folder at start.
  explicit CaptureFolder(const std::string& folder);

  // Makes the folder and its parents now, at start, so a folder --dir gets
  // wrong is told before any window opens: a UsageError when it has a quote
  // in it (what "C:\My Shots\" arrives as: the system's command-line rules
  // let the backslash keep the closing quote) or cannot be made.
  void MakeNow();

  // The folder as the captures' names begin with it (a FileName's folder):
  // its full path and one separator, "C:\Shots\".
  std::string Name() const;
  // The full path, no final separator (but a drive's root's).
  const std::wstring& Path() const { return folder_; }

 private:
  std::string given_;    // as the command line gave it
  std::wstring folder_;
};

// The executable's folder, where the captures go without --dir, as a
// FileName's folder: its path up to and with its last separator
// ("C:\Tools\Cap.exe" gives "C:\Tools\").
std::string ExecutableFolderName(const std::string& executablePath);

// Files in a folder that is made again, with its parents, whenever a file is
// created, so a folder removed while the program runs comes back with the
// next capture; when that fails, creating the file reports it.
class RemadeFolderFiles final : public platform::FileSystem {
 public:
  RemadeFolderFiles(platform::FileSystem& files, std::wstring folder)
      : files_(files), folder_(std::move(folder)) {}

  std::unique_ptr<platform::OutputFile> CreateBeside(const platform::FileName& name) override;

 private:
  platform::FileSystem& files_;
  std::wstring folder_;
};

// Makes folder (a full path) and its parents; false when it is not there
// afterwards.
bool MakeFolders(const std::wstring& folder);

}  // namespace vistrel::win32_app
