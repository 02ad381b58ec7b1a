#include "app/win32/capture_folder.h"

#include <windows.h>

#include "app/command_line.h"
#include "platform/win32/long_path.h"
#include "platform/win32/text.h"

namespace vistrel::win32_app {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::ExtendedLengthPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPath(const std::wstring& path) {
  return win32::GrowingText([&](wchar_t* buffer, std::size_t size) {
    return std::size_t(::GetFullPathNameW(path.c_str(), DWORD(size), buffer, nullptr));
  });
}

}  // namespace

CaptureFolder::CaptureFolder(const std::string& folder)
    : given_(folder), folder_(FullPath(win32::Widen(folder))) {
  if (folder_.empty()) folder_ = win32::Widen(folder);
  // "C:\" keeps its separator: without it the name would be relative to the
  // drive's current folder.
  while (folder_.size() > 3 && IsSeparator(folder_.back())) folder_.pop_back();
}

void CaptureFolder::MakeNow() {
  // No folder name holds one, so it can only be a quote kept by accident.
  if (given_.find('"') != std::string::npos)
    throw UsageError("the folder of --dir has a '\"' in it: " + given_ +
                     " (a backslash just before a closing quote keeps the quote; leave it out)");
  if (!MakeFolders(folder_)) throw UsageError("the folder of --dir cannot be made: " + given_);
}

std::string CaptureFolder::Name() const {
  const std::string folder = win32::Narrow(folder_);
  return IsSeparator(folder_.back()) ? folder : folder + "\\";
}

std::string ExecutableFolderName(const std::string& executablePath) {
  return executablePath.substr(0, executablePath.find_last_of("\\/:") + 1);
}

std::unique_ptr<platform::OutputFile> RemadeFolderFiles::CreateBeside(const platform::FileName& name) {
  MakeFolders(folder_);
  return files_.CreateBeside(name);
}

bool MakeFolders(const std::wstring& folder) {
  if (folder.empty() || IsFolder(folder)) return !folder.empty();
  const auto separator = folder.find_last_of(L"\\/");
  if (separator != std::wstring::npos && separator > 0) {
    const std::wstring parent = folder.substr(0, separator);
    // A drive or share root is there or not; it cannot be made.
    if (parent.size() > 2 && parent.back() != L':') MakeFolders(parent);
  }
  ::CreateDirectoryW(win32::ExtendedLengthPath(folder).c_str(), nullptr);
  return IsFolder(folder);
}

}  // namespace vistrel::win32_app
