#include "platform/win32/file_system.h"

#include <windows.h>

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
// truncated picture nor touches an earlier file.
class Win32OutputFile final : public platform::BufferedOutputFile {
 public:
  Win32OutputFile(std::wstring temporaryPath, UniqueFile file)
      : temporaryPath_(std::move(temporaryPath)), file_(std::move(file)) {}

  ~Win32OutputFile() override {
    if (!committed_) {
      file_.Reset();
      ::DeleteFileW(temporaryPath_.c_str());
    }
  }

  bool CommitAs(const std::string& name) override {
    if (file_) {
      Flush();
      file_.Reset();
    }
    const std::wstring finalPath = ExtendedLengthPath(Widen(name));
    // Within one folder, so a rename that puts the whole file there at once;
    // a copy (MOVEFILE_COPY_ALLOWED) could leave it half written. Without
    // MOVEFILE_REPLACE_EXISTING it refuses a name that is taken.
    if (::MoveFileExW(temporaryPath_.c_str(), finalPath.c_str(), 0)) {
      committed_ = true;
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

  std::wstring temporaryPath_;
  UniqueFile file_;
  bool committed_ = false;
};

}  // namespace

std::wstring TemporaryPath(const std::wstring& finalPath, unsigned attempt) {
  std::wstring path = finalPath + L"." + std::to_wstring(::GetCurrentProcessId());
  if (attempt > 0) path += L"-" + std::to_wstring(attempt);
  return path + L".tmp";
}

std::unique_ptr<platform::OutputFile> Win32FileSystem::CreateBeside(const std::string& name) {
  const std::wstring finalPath = Widen(name);
  for (unsigned attempt = 0; attempt < kTemporaryPathAttempts; ++attempt) {
    const std::wstring temporaryPath = ExtendedLengthPath(TemporaryPath(finalPath, attempt));
    UniqueFile file(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      return std::make_unique<Win32OutputFile>(temporaryPath, std::move(file));
    }
    // A name that is taken (a folder of that name gives access denied) is
    // passed over; any other failure would meet the next name too.
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
  }
  throw FileCreateError(name);
}

std::string Win32ProcessInfo::ExecutablePath() { return Narrow(ModulePath(nullptr)); }

std::uint32_t Win32ProcessInfo::TickCount() { return ::GetTickCount(); }

}  // namespace vistrel::win32
