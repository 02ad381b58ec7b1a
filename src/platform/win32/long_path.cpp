#include "platform/win32/long_path.h"

#include <windows.h>

#include "platform/win32/text.h"

namespace vistrel::win32 {

namespace {

// Below this a folder's path fits too (CreateDirectory leaves room for an
// 8.3 name); files alone would allow MAX_PATH - 1.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

std::wstring FullPath(const std::wstring& path) {
  std::wstring full = GrowingText(
      [&path](wchar_t* buffer, std::size_t size) {
        return ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(size), buffer, nullptr);
      },
      path.size() + MAX_PATH);
  return full.empty() ? path : full;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
  if (path.size() < kShortPathLimit || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  // The extended form is taken as it stands: no "." or ".." is resolved and
  // "/" is no separator, so the full path is made first.
  const std::wstring full = FullPath(path);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return full;
}

}  // namespace vistrel::win32
