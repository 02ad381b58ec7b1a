#include "app/linux/pictures_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace vistrel::linux_app {
namespace {

TEST(UserDirsValue, ReadsTheQuotedHomeOrAbsolutePathTheShellWould) {
  struct Case {
    const char* text;
    std::optional<std::string> value;
  };
  for (const Case& c : std::vector<Case>{
           {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
           {"XDG_PICTURES_DIR=\"$HOME/画像\"\n", "/home/u/画像"},
           {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},  // no final newline
           {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
           {"  XDG_PICTURES_DIR = \"$HOME/P\"  \r\n", "/home/u/P"},
           {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "/home/u/My \"Shots\""},
           {"# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"relative/P\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"$HOMEX/P\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"$HOME/P\n", std::nullopt},  // unbalanced quote
           {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},
           {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"bad\"\n", "/home/u/A"},
           {"XDG_PICTURES_DIRS=\"$HOME/A\"\n", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(UserDirsValue(c.text, "XDG_PICTURES_DIR", "/home/u"), c.value) << c.text;
  }
}

// An environment of named variables and files, nothing else.
struct FakeEnvironment {
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;

  UserEnvironment Get() const {
    return {[this](const char* name) -> std::optional<std::string> {
              const auto found = variables.find(name);
              return found == variables.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const std::string& path) -> std::optional<std::string> {
              const auto found = files.find(path);
              return found == files.end() ? std::nullopt : std::optional(found->second);
            },
            "/home/u"};
  }
};

TEST(PicturesFolder, TheVariableThenTheUserDirsFileThenPicturesInHome) {
  const std::string userDirs = "XDG_PICTURES_DIR=\"$HOME/画像\"\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> files;
    std::string folder;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing set", {}, {}, "/home/u/Pictures"},
           {"the file", {}, {{"/home/u/.config/user-dirs.dirs", userDirs}}, "/home/u/画像"},
           {"the variable over the file",
            {{"XDG_PICTURES_DIR", "/srv/shots"}},
            {{"/home/u/.config/user-dirs.dirs", userDirs}},
            "/srv/shots"},
           {"an empty variable is unset",
            {{"XDG_PICTURES_DIR", ""}},
            {{"/home/u/.config/user-dirs.dirs", userDirs}},
            "/home/u/画像"},
           {"the file under XDG_CONFIG_HOME",
            {{"XDG_CONFIG_HOME", "/etc/u"}},
            {{"/etc/u/user-dirs.dirs", userDirs}, {"/home/u/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/no\""}},
            "/home/u/画像"},
           {"a relative XDG_CONFIG_HOME is ignored",
            {{"XDG_CONFIG_HOME", "conf"}},
            {{"/home/u/.config/user-dirs.dirs", userDirs}},
            "/home/u/画像"},
           {"a file without the setting",
            {},
            {{"/home/u/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n"}},
            "/home/u/Pictures"},
       }) {
    const FakeEnvironment environment{c.variables, c.files};
    EXPECT_EQ(PicturesFolder(environment.Get()), c.folder) << c.what;
  }
}

}  // namespace
}  // namespace vistrel::linux_app
