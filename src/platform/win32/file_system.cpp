#include "platform/win32/file_system.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/win32/module.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handles.h"
#include "support/errors.h"

namespace vistrel::win32 {

namespace {

// Bytes go to a temporary file beside the final one; only a complete
// file is moved over the final name, so a failed save neither leaves a
// truncated picture nor destroys an earlier file of that name.
class Win32OutputFile final : public platform::OutputFile {
 public:
  Win32OutputFile(std::string name, std::wstring finalPath, std::wstring temporaryPath,
                  UniqueFile file)
      : name_(std::move(name)),
        finalPath_(std::move(finalPath)),
        temporaryPath_(std::move(temporaryPath)),
        file_(std::move(file)) {
    buffer_.reserve(kBufferSize);
  }

  ~Win32OutputFile() override {
    if (!committed_) {
      file_.Reset();
      ::DeleteFileW(temporaryPath_.c_str());
    }
  }

  void Write(const std::uint8_t* data, std::size_t size) override {
    if (buffer_.size() + size > kBufferSize) Flush();
    if (size >= kBufferSize) {
      WriteThrough(data, size);
    } else {
      buffer_.insert(buffer_.end(), data, data + size);
    }
  }

  void Commit() override {
    Flush();
    file_.Reset();
    if (!::MoveFileExW(temporaryPath_.c_str(), finalPath_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
      throw FileCreateError(name_);  // e.g. another program holds the final name open
    committed_ = true;
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  void Flush() {
    if (buffer_.empty()) return;
    WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  void WriteThrough(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file_.Get(), data, chunk, &written, nullptr) || written != chunk)
        throw StreamWriteError();
      data += chunk;
      size -= chunk;
    }
  }

  std::string name_;
  std::wstring finalPath_;
  std::wstring temporaryPath_;
  UniqueFile file_;
  std::vector<std::uint8_t> buffer_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<platform::OutputFile> Win32FileSystem::CreateReplacing(const std::string& name) {
  static std::atomic<unsigned> serial{0};
  const std::wstring finalPath = Widen(name);
  const std::wstring temporaryPath = finalPath + L"." + std::to_wstring(::GetCurrentProcessId()) +
                                     L"-" + std::to_wstring(++serial) + L".tmp";
  UniqueFile file(::CreateFileW(temporaryPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  if (!file) throw FileCreateError(name);
  return std::make_unique<Win32OutputFile>(name, finalPath, temporaryPath, std::move(file));
}

std::string Win32ProcessInfo::ExecutablePath() { return Narrow(ModulePath(nullptr)); }

std::uint32_t Win32ProcessInfo::TickCount() { return ::GetTickCount(); }

}  // namespace vistrel::win32
