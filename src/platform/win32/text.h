#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace vistrel::win32 {

// The program keeps text as UTF-8; the system's wide calls take UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The text a system call writes into a buffer of the caller's, however long:
// fill(buffer, size) returns the length written, or, when the buffer is too
// small, a number not below size (the size needed, or size itself for calls
// that cut the text); 0 is failure and gives an empty text. The buffer grows
// until the whole text fits.
template <typename Fill>
std::wstring GrowingText(Fill fill, std::size_t initialSize = 260) {
  std::wstring text(initialSize, L'\0');
  for (;;) {
    const std::size_t length = fill(text.data(), text.size());
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(std::max(length, text.size() * 2));
  }
}

}  // namespace vistrel::win32
