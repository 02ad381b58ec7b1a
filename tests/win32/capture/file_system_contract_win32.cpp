// The file-system contract's folder on Windows: Win32FileSystem over a fresh
// folder whose name is outside the ANSI code page, checked through the wide
// file calls.
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "contract/file_system_contract.h"
#include "platform/win32/file_system.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handles.h"
#include "support/import_patch.h"

namespace vistrel::contract {
namespace {

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring entry = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(entry);
      } else {
        ::DeleteFileW(entry.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

// Writes that would take a file on the disk past a size fail as on a full
// disk, while this lives: the program's WriteFile goes to a stand-in. Other
// handles (the test's own output) are written as ever.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t limit)
      : patch_("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&LimitedWrite)) {
    limit_ = limit;
    real_ = patch_.Original<decltype(::WriteFile)>();
    if (!patch_.Patched()) throw std::runtime_error("this program does not import WriteFile");
  }

 private:
  static BOOL WINAPI LimitedWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    LARGE_INTEGER at{};
    if (::GetFileType(file) == FILE_TYPE_DISK && ::SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) &&
        std::uint64_t(at.QuadPart) + size > limit_) {
      if (written) *written = 0;
      ::SetLastError(ERROR_DISK_FULL);
      return FALSE;
    }
    return real_(file, data, size, written, overlapped);
  }

  static inline std::size_t limit_ = 0;
  static inline decltype(::WriteFile)* real_ = nullptr;
  testing::ImportPatch patch_;
};

class Win32Folder final : public FolderUnderTest {
 public:
  Win32Folder() {
    static unsigned made = 0;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"vistrel 写真 " + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++made);
    if (!::CreateDirectoryW(path_.c_str(), nullptr)) throw std::runtime_error("no temporary folder");
  }
  ~Win32Folder() override {
    ReleaseOccupants();
    RemoveTree(path_);
  }

  std::string Folder() const override { return win32::Narrow(path_) + "\\"; }
  platform::FileSystem& Files() override { return files_; }
  std::unique_ptr<platform::FileSystem> FilesInMissingFolder(const std::string&) override {
    return std::make_unique<win32::Win32FileSystem>();
  }

  std::set<std::string> Entries() const override {
    std::set<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.insert(win32::Narrow(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }
  std::optional<std::string> Contents(const std::string& leaf) const override {
    win32::UniqueFile file(::CreateFileW(PathOf(leaf).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
  }
  std::string Describe(const std::string& leaf) const override {
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!::GetFileAttributesExW(PathOf(leaf).c_str(), GetFileExInfoStandard, &facts)) return "nothing";
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder";
    const std::optional<std::string> bytes = Contents(leaf);
    return "a file of " + std::to_string(facts.nFileSizeLow) + " bytes" +
           (bytes ? " holding " + *bytes : std::string(", held open"));
  }
  void WriteFile(const std::string& leaf, std::string_view bytes) override {
    win32::UniqueFile file(::CreateFileW(PathOf(leaf).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    if (!file) throw std::runtime_error("cannot write " + leaf);
    DWORD written = 0;
    ::WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
  }

  std::vector<Occupant> Occupants() override {
    return {
        {"a folder", [this](const std::string& leaf) {
           ::CreateDirectoryW(PathOf(leaf).c_str(), nullptr);
           return std::set<std::string>{};
         }},
        // As antivirus or an indexer holds a file it scans, sharing it with
        // nobody.
        {"a file another program holds open", [this](const std::string& leaf) {
           WriteFile(leaf, "held");
           held_.emplace_back(::CreateFileW(PathOf(leaf).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
           return std::set<std::string>{};
         }},
    };
  }
  void ReleaseOccupants() override { held_.clear(); }

  std::shared_ptr<void> LimitWrites(std::size_t limit) override { return std::make_shared<FileSizeLimit>(limit); }

 private:
  std::wstring PathOf(const std::string& leaf) const { return path_ + L"\\" + win32::Widen(leaf); }

  std::wstring path_;
  win32::Win32FileSystem files_;
  std::vector<win32::UniqueFile> held_;
};

}  // namespace

std::unique_ptr<FolderUnderTest> MakeFolderUnderTest() { return std::make_unique<Win32Folder>(); }

}  // namespace vistrel::contract
