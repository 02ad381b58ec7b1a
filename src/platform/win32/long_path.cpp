#include "platform/win32/long_path.h"

#include <windows.h>

namespace vistrel::win32 {

namespace {

// Below this a folder's path fits too (CreateDirectory leaves room for an
// 8.3 name); files alone would allow MAX_PATH - 1.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    // The result is the length without the terminator when the path fits,
    // the size needed with it when it does not, 0 on failure.
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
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
