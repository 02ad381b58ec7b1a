#pragma once

#include <exception>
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

// The message of an error that escaped a handler, before the box's "."
// rule: the text of the program's own errors and of other standard ones;
// running out of memory gives the system's resource text, as when the system
// cannot supply a bitmap; an error that is no standard one "Unknown error".
std::string ErrorMessage(const std::exception_ptr& error);

// Reported when the hidden window of the hotkey registry cannot be made.
inline constexpr const char* kCannotCreateHotKeyWindow = "ホットキー用のウィンドウを作成できません";

}  // namespace vistrel
