#pragma once

#include <string>
#include <string_view>

namespace vistrel {

// The title of a program that sets none: its executable's file name without
// the folder, cut at the first ".", every character after the first in lower
// case ("C:\\Tools\\ABC.DEF.EXE" gives "Abc"). UTF-8 in and out; lower case
// covers Latin, Greek, Cyrillic and full-width Latin letters.
std::string ApplicationTitle(std::string_view executablePath);

// The text of the error box: the message with "." appended, unless it is
// empty or already ends in a character at or below "." (".", "!", ",", a
// space...). UTF-8: a final multi-byte character is always above ".".
std::string ErrorBoxText(std::string_view message);

}  // namespace vistrel
