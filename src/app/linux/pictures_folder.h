#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel::linux_app {

// The value a user-dirs.dirs text gives for key ("XDG_PICTURES_DIR"), with a
// leading "$HOME" replaced by home; nullopt when the text does not set it.
// The file is written by xdg-user-dirs as shell assignments of a quoted
// "$HOME/..." or absolute path; other forms (relative paths, other
// variables) are not valid there and are passed over, as the file's own
// readers do. The last valid assignment wins, as in the shell.
std::optional<std::string> UserDirsValue(std::string_view fileText, std::string_view key,
                                         std::string_view home);

// Where the system's settings and files are looked up.
struct UserEnvironment {
  std::function<std::optional<std::string>(const char* name)> variable;     // unset: nullopt
  std::function<std::optional<std::string>(const std::string& path)> file;  // unreadable: nullopt
  std::string home;
};

// The user's pictures folder: $XDG_PICTURES_DIR when set and not empty, else
// the value in ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs, else
// $HOME/Pictures.
std::string PicturesFolder(const UserEnvironment& environment);

// The running process's environment, files and home folder ($HOME, else the
// password database).
UserEnvironment SystemEnvironment();

}  // namespace vistrel::linux_app
