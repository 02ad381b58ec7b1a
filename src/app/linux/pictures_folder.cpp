#include "app/linux/pictures_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vistrel::linux_app {
namespace {

constexpr std::string_view kHomeVariable = "$HOME";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The text between double quotes with the shell's backslash escapes undone;
// nullopt when the quotes are missing or unbalanced.
std::optional<std::string> Unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string result;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') return i + 1 == value.size() ? std::optional(result) : std::nullopt;
    if (c == '\\' && i + 1 < value.size()) {
      result += value[++i];
    } else {
      result += c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ExpandPath(const std::string& value, std::string_view home) {
  if (value == kHomeVariable) return std::string(home);
  if (value.starts_with(std::string(kHomeVariable) + "/")) return std::string(home) + value.substr(kHomeVariable.size());
  if (value.starts_with("/")) return value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UserDirsValue(std::string_view fileText, std::string_view key,
                                         std::string_view home) {
  std::optional<std::string> found;
  std::istringstream lines{std::string(fileText)};
  for (std::string line; std::getline(lines, line);) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)) != key) continue;
    const std::optional<std::string> value = Unquote(Trim(text.substr(equals + 1)));
    if (!value) continue;
    if (std::optional<std::string> path = ExpandPath(*value, home)) found = std::move(path);
  }
  return found;
}

std::string PicturesFolder(const UserEnvironment& environment) {
  if (const auto variable = environment.variable("XDG_PICTURES_DIR"); variable && !variable->empty())
    return *variable;
  std::string configHome = environment.home + "/.config";
  if (const auto variable = environment.variable("XDG_CONFIG_HOME"); variable && variable->starts_with("/"))
    configHome = *variable;
  if (const auto text = environment.file(configHome + "/user-dirs.dirs")) {
    if (auto value = UserDirsValue(*text, "XDG_PICTURES_DIR", environment.home)) return *value;
  }
  return environment.home + "/Pictures";
}

UserEnvironment SystemEnvironment() {
  UserEnvironment environment;
  environment.variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  environment.file = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  };
  if (const char* home = std::getenv("HOME"); home && *home) {
    environment.home = home;
  } else {
    // getpwuid_r, as other threads may use the password database too.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
      environment.home = result->pw_dir;
  }
  return environment;
}

}  // namespace vistrel::linux_app
