#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/shortcut.h"

namespace vistrel::linux_app {

// The rules of the settings file's text, apart from any file: the one
// setting it holds is the hotkey chosen with the change button,
//
//   [hotkey]
//   combination=Ctrl + Shift + F2
//
// in the field's spelling, "off" for none (HotKeyText), as Qt's QSettings
// wrote it (IniFormat) for the program before this one, which reads alike.

// A text that is not a settings file of this program; what() says where and
// why ("line 2: ',' outside double quotes").
class HotKeySettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text of the file that keeps shortCut, byte for byte as QSettings
// writes it: the value in double quotes when it holds ',', ';' or '=' or
// begins or ends with a space ("Ctrl + ,"), and '"' and '\' escaped by a
// backslash (Ctrl + \\). HotKeyText writes printable ASCII only, which
// QSettings escapes no further.
std::string HotKeySettingsText(TShortCut shortCut);

// The combination the text keeps (0: off); nullopt when it keeps none, no
// [hotkey] combination= in it. The text is read as a small and strict INI
// file, which every file QSettings wrote for the program is:
// - lines end with '\n' (a '\r' before it is dropped); spaces and tabs
//   around a line, a key and a value do not count;
// - a line is empty, a comment (begins with ';' or '#'), a section header
//   ("[hotkey]", the same section may come again), or key=value, the key not
//   empty;
// - the value of [hotkey] combination is one word in double quotes, or one
//   without any: '\' escapes '\' or '"' and nothing else, no '"' stands
//   unescaped inside, and outside the quotes neither ',' (QSettings reads a
//   list) nor ';' (a comment) stands; the key and section are matched as
//   written, case and all; of two such lines the later counts;
// - its value names a combination the field takes as it is
//   (ParseHotKeyText, unchanged by WithTheFieldsRule), or "off".
// The values of other keys are passed over. Raises HotKeySettingsError for
// a text that breaks a rule, a NUL byte in it included.
std::optional<TShortCut> KeptHotKey(std::string_view text);

}  // namespace vistrel::linux_app
