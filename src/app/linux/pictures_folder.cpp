#include "app/linux/pictures_folder.h"

namespace vistrel::linux_app {
namespace {

constexpr std::string_view kHomeVariable = "$HOME";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// What the shell makes of one double-quoted word, with a leading "$HOME"
// expanded; nullopt for a word it would expand otherwise or that is not one
// quoted word, or that names no absolute path.
std::optional<std::string> QuotedPath(std::string_view word, std::string_view home) {
  if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::nullopt;
  const std::string_view inside = word.substr(1, word.size() - 2);
  std::string result;
  std::size_t i = 0;
  if (inside.starts_with(kHomeVariable) &&
      (inside.size() == kHomeVariable.size() || inside[kHomeVariable.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    result = home;
    i = kHomeVariable.size();
  }
  for (; i < inside.size(); ++i) {
    const char c = inside[i];
    if (c == '\\' && i + 1 < inside.size()) {
      const char next = inside[i + 1];
      if (next == '"' || next == '\\' || next == '$' || next == '`') {
        result += next;
        ++i;
        continue;
      }
    } else if (c == '\\' || c == '"' || c == '$' || c == '`' || c == '\0') {
      // A backslash escaping the closing quote, a quote that ends the word
      // early, an expansion, or a NUL byte (which would cut the path short
      // at every system call): not a word this reading follows.
      return std::nullopt;
    }
    result += c;
  }
  if (!result.starts_with('/')) return std::nullopt;
  return result;
}

}  // namespace

std::optional<std::string> UserDirsValue(std::string_view fileText, std::string_view key,
                                         std::string_view home) {
  std::optional<std::string> found;
  while (!fileText.empty()) {
    const std::size_t end = fileText.find('\n');
    const std::string_view text = Trim(fileText.substr(0, end));
    fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)) != key) continue;
    if (std::optional<std::string> path = QuotedPath(Trim(text.substr(equals + 1)), home))
      found = std::move(path);
  }
  return found;
}

NoHomeError::NoHomeError()
    : std::runtime_error(
          "cannot tell where the pictures folder is: the home folder is unknown ($HOME is empty "
          "and the password database gives none); set XDG_PICTURES_DIR or use --dir") {}

std::string PicturesFolder(const UserEnvironment& environment) {
  if (const auto variable = environment.variable("XDG_PICTURES_DIR"); variable && !variable->empty())
    return *variable;
  const std::string& home = environment.home;
  std::optional<std::string> configHome;
  if (const auto variable = environment.variable("XDG_CONFIG_HOME"); variable && variable->starts_with("/")) {
    configHome = *variable;
  } else if (!home.empty()) {
    configHome = home + "/.config";
  }
  if (configHome) {
    if (const auto text = environment.file(*configHome + "/user-dirs.dirs")) {
      if (auto value = UserDirsValue(*text, "XDG_PICTURES_DIR", home)) return *value;
    }
  }
  if (home.empty()) throw NoHomeError();
  return home + "/Pictures";
}

}  // namespace vistrel::linux_app
