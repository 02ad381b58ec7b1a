/*
 * Converts between a hotkey and the INI text that keeps it. HotKeySettingsText escapes and quotes
 * the spelling; KeptHotKey walks the text line by line, undoes that with Unquoted and checks the
 * combination. Broken rules go through Refuse, which throws with the line number, so one bad line
 * discards even a valid setting before it.
 */
#include "app/linux/hotkey_settings.h"

#include <cstddef>

namespace vistrel::linux_app {

namespace {

constexpr std::string_view kSection = "hotkey";
constexpr std::string_view kKey = "combination";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

[[noreturn]] void Refuse(std::size_t line, const std::string& why) {
  throw HotKeySettingsError("line " + std::to_string(line) + ": " + why);
}

// A value as a message quotes it: control characters, which could move a
// terminal's cursor, as '?'.
std::string Shown(std::string_view value) {
  std::string shown(value);
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and be replaced
  // too.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "\"" + shown + "\"";
}

// The text of a value as QSettings writes a string of printable ASCII; see
// the header for what is taken.
std::string Unquoted(std::string_view value, std::size_t line) {
  const bool quoted = value.starts_with('"');
  std::string text;
  for (std::size_t i = quoted ? 1 : 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      if (i + 1 == value.size() || (value[i + 1] != '\\' && value[i + 1] != '"'))
        Refuse(line, "a backslash before neither a backslash nor a double quote");
      // The increment consumes the escaped character, so it is never judged as a closing quote:
      // "a\"b" yields a"b.
      text += value[++i];
    } else if (c == '"') {
      if (!quoted) Refuse(line, "a double quote inside the value");
      if (i + 1 != value.size()) Refuse(line, "text after the closing double quote");
      return text;
    } else if (!quoted && (c == ',' || c == ';')) {
      Refuse(line, std::string("'") + c + "' outside double quotes");
    } else {
      text += c;
    }
  }
  if (quoted) Refuse(line, "a double quote without its closing one");
  return text;
}

}  // namespace

std::string HotKeySettingsText(TShortCut shortCut) {
  const std::string spelling = HotKeyText(shortCut);
  std::string value;
  for (const char c : spelling) {
    if (c == '"' || c == '\\') value += '\\';
    value += c;
  }
  if (spelling.find_first_of(",;=") != std::string::npos || spelling.starts_with(' ') ||
      spelling.ends_with(' '))
    value = '"' + value + '"';
  return "[" + std::string(kSection) + "]\n" + std::string(kKey) + "=" + value + "\n";
}

std::optional<TShortCut> KeptHotKey(std::string_view text) {
  std::optional<TShortCut> kept;
  std::string_view section;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    // With no newline left, end is npos and substr takes the whole rest, so a last line without
    // one is still read.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Checked before comments are skipped, so a NUL is refused even inside one.
    if (line.find('\0') != std::string_view::npos) Refuse(number, "a NUL byte");
    line = Trim(line);
    if (line.empty() || line.starts_with(';') || line.starts_with('#')) continue;
    if (line.starts_with('[')) {
      if (!line.ends_with(']')) Refuse(number, "a section header without its ']'");
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty())
      Refuse(number, "neither a setting (key=value), a section header nor a comment");
    // Other settings are passed over before Unquoted runs, so their values may break its rules.
    if (section != kSection || Trim(line.substr(0, equals)) != kKey) continue;
    const std::string value = Unquoted(Trim(line.substr(equals + 1)), number);
    const std::optional<TShortCut> combination = ParseHotKeyText(value);
    if (!combination) Refuse(number, Shown(value) + " names no hotkey");
    // A combination the field would alter is refused rather than silently replaced by another.
    if (WithTheFieldsRule(*combination) != *combination)
      Refuse(number, Shown(value) + " is not a combination the hotkey field takes");
    kept = combination;
  }
  return kept;
}

}  // namespace vistrel::linux_app
