#include "platform/win32/file_system.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/buffered_output_file.h"
#include "platform/win32/long_path.h"
#include "platform/win32/module.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handles.h"
#include "support/errors.h"

namespace vistrel::win32 {

namespace {

// Bytes go to a temporary file beside the final one; only a complete
// file is moved to the final name, so a failed save neither leaves a
// truncated picture nor touches an earlier file. The file stays open, shared
// with nobody, until it stands under its final name: it is renamed and, when
// the save fails, deleted through this handle. Antivirus, the search indexer
// and sync clients open a new file as soon as it is closed; a rename or a
// delete by name would then be refused and the capture lost, or the
// temporary file left behind.
class Win32OutputFile final : public platform::BufferedOutputFile {
 public:
  // folder: the final name's folder, a FileName's.
  Win32OutputFile(std::string folder, std::wstring temporaryPath, UniqueFile file)
      : folder_(std::move(folder)), temporaryPath_(std::move(temporaryPath)), file_(std::move(file)) {}

  ~Win32OutputFile() override {
    if (committed_ || !file_) return;
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    const bool disposed =
        ::SetFileInformationByHandle(file_.Get(), FileDispositionInfo, &dispose, sizeof dispose);
    file_.Reset();
    if (!disposed) ::DeleteFileW(temporaryPath_.c_str());
  }

  bool CommitAs(const std::string& leaf) override {
    const std::string name = folder_ + leaf;
    if (!complete_) {
      Flush();
      // The bytes must be on the disk before the name points at them, or a
      // crash just after the move can leave an empty or partial picture
      // under the name. A delayed write error (a network share, a removed
      // stick) shows here too.
      if (!::FlushFileBuffers(file_.Get())) throw StreamWriteError();
      complete_ = true;
    }
    const std::wstring finalPath = ExtendedLengthPath(Widen(name));
    // Within one folder, so the whole file stands there at once. Without
    // ReplaceIfExists it refuses a name that is taken.
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + finalPath.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(finalPath.size() * sizeof(wchar_t));
    std::copy(finalPath.begin(), finalPath.end(), rename->FileName);
    rename->FileName[finalPath.size()] = L'\0';
    if (::SetFileInformationByHandle(file_.Get(), FileRenameInfo, rename,
                                     static_cast<DWORD>(buffer.size()))) {
      committed_ = true;
      file_.Reset();
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    // A folder, or a file about to be deleted, under the name: access denied.
    if (error == ERROR_ACCESS_DENIED && ::GetFileAttributesW(finalPath.c_str()) != INVALID_FILE_ATTRIBUTES)
      return false;
    throw FileCreateError(name);
  }

 private:
  void WriteThrough(const std::uint8_t* data, std::size_t size) override {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file_.Get(), data, chunk, &written, nullptr) || written != chunk)
        throw StreamWriteError();
      data += chunk;
      size -= chunk;
    }
  }

  std::string folder_;
  std::wstring temporaryPath_;
  UniqueFile file_;
  bool complete_ = false;
  bool committed_ = false;
};

}  // namespace

std::wstring TemporaryPath(const std::wstring& finalPath, unsigned attempt) {
  std::wstring path = finalPath + L"." + std::to_wstring(::GetCurrentProcessId());
  if (attempt > 0) path += L"-" + std::to_wstring(attempt);
  return path + L".tmp";
}

std::unique_ptr<platform::OutputFile> Win32FileSystem::CreateBeside(const platform::FileName& name) {
  const std::wstring finalPath = Widen(name.Whole());
  for (unsigned attempt = 0; attempt < kTemporaryPathAttempts; ++attempt) {
    const std::wstring temporaryPath = ExtendedLengthPath(TemporaryPath(finalPath, attempt));
    // DELETE access: the file is renamed and removed through this handle.
    UniqueFile file(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      return std::make_unique<Win32OutputFile>(name.folder, temporaryPath, std::move(file));
    }
    // A name that is taken (a folder of that name gives access denied) is
    // passed over; any other failure would meet the next name too.
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
  }
  throw FileCreateError(name.Whole());
}

std::string Win32ProcessInfo::ExecutablePath() { return Narrow(ModulePath(nullptr)); }

std::uint32_t Win32ProcessInfo::TickCount() { return ::GetTickCount(); }

}  // namespace vistrel::win32
