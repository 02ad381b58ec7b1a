#include "platform/win32/system_error.h"

#include <windows.h>

#include <string>

#include "platform/win32/text.h"
#include "support/errors.h"

namespace vistrel::win32 {

std::string SystemMessage(unsigned long code) {
  if (code == 0) return {};
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (!buffer) return {};
  std::wstring text(buffer, length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return Narrow(text);
}

void ThrowResourceError() { throw OutOfResourcesError(SystemMessage(::GetLastError())); }

}  // namespace vistrel::win32
