#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vistrel::linux_app {

// The value a user-dirs.dirs text gives for key ("XDG_PICTURES_DIR"), read as
// the shell that the file is written for would read it; nullopt when the
// text does not set it. xdg-user-dirs writes each setting as a double-quoted
// "$HOME/..." or absolute path. Within the quotes a backslash drops only
// before '"', '\', '$' and '`'; "$HOME" expands only at the start, and only
// when home is known (not empty). A line the reading cannot follow (no
// quotes, anything after them, another '$' or a '`' that the shell would
// expand, a relative path) is passed over, so the last line that does set
// the key wins, as in the shell.
std::optional<std::string> UserDirsValue(std::string_view fileText, std::string_view key,
                                         std::string_view home);

// Where the system's settings and files are looked up.
struct UserEnvironment {
  std::function<std::optional<std::string>(const char* name)> variable;     // unset: nullopt
  std::function<std::optional<std::string>(const std::string& path)> file;  // unreadable: nullopt
  std::string home;  // empty when unknown
};

// Where the pictures folder would be, were it not for an unknown home.
class NoHomeError : public std::runtime_error {
 public:
  NoHomeError();
};

// The user's pictures folder: $XDG_PICTURES_DIR when set and not empty, else
// the value in ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs, else
// $HOME/Pictures. Raises NoHomeError when it comes to the home folder and
// that is unknown, rather than making a folder at the file system's root.
std::string PicturesFolder(const UserEnvironment& environment);

// The longest settings file read (user-dirs.dirs, vistrel.conf); a longer
// one is refused unread.
inline constexpr std::size_t kLongestSettingsFile = 64 * 1024;

}  // namespace vistrel::linux_app
