#pragma once

#include <string>
#include <string_view>

namespace vistrel::win32 {

// The program keeps text as UTF-8; the system's wide calls take UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace vistrel::win32
