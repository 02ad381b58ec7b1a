#include "app/linux/pictures_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace vistrel::linux_app {
namespace {

TEST(UserDirsValue, ReadsTheQuotedHomeOrAbsolutePathTheShellWould) {
  struct Case {
    std::string text;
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
           // A backslash drops only before the four characters it protects
           // inside double quotes.
           {"XDG_PICTURES_DIR=\"$HOME/a\\b\\c\"\n", "/home/u/a\\b\\c"},
           {"XDG_PICTURES_DIR=\"$HOME/a\\$b\\`c\\\\d\"\n", "/home/u/a$b`c\\d"},
           {"XDG_PICTURES_DIR=\"/srv/a\\\"\n", std::nullopt},  // the closing quote escaped
           // $HOME only at the start; any other expansion is the shell's.
           {"XDG_PICTURES_DIR=\"/srv/$HOME\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"$HOME/a$b\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"${HOME}/P\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"$HOME/`id`\"\n", std::nullopt},
           {"XDG_PICTURES_DIR=\"\\$HOME/P\"\n", std::nullopt},  // a relative "$HOME/P"
           {"XDG_PICTURES_DIR=\"$HOME/A\" # old\n", std::nullopt},
           {"XDG_PICTURES_DIR=$HOME/A\n", std::nullopt},
           {std::string("XDG_PICTURES_DIR=\"/srv/P\0/x\"\n", 29), std::nullopt},
           {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/a$b\"\n", "/home/u/A"},
       }) {
    EXPECT_EQ(UserDirsValue(c.text, "XDG_PICTURES_DIR", "/home/u"), c.value) << c.text;
  }
}

TEST(UserDirsValue, AnUnknownHomeExpandsToNothing) {
  EXPECT_EQ(UserDirsValue("XDG_PICTURES_DIR=\"$HOME/P\"\n", "XDG_PICTURES_DIR", ""), std::nullopt);
  EXPECT_EQ(UserDirsValue("XDG_PICTURES_DIR=\"/srv/P\"\n", "XDG_PICTURES_DIR", ""), "/srv/P");
}

// An environment of named variables and files, nothing else.
struct FakeEnvironment {
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;

  std::string home = "/home/u";

  UserEnvironment Get() const {
    return {[this](const char* name) -> std::optional<std::string> {
              const auto found = variables.find(name);
              return found == variables.end() ? std::nullopt : std::optional(found->second);
            },
            [this](const std::string& path) -> std::optional<std::string> {
              const auto found = files.find(path);
              return found == files.end() ? std::nullopt : std::optional(found->second);
            },
            home};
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

TEST(PicturesFolder, AnUnknownHomeIsAnErrorWhenTheHomeIsNeeded) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> files;
    std::optional<std::string> folder;  // nullopt: NoHomeError
  };
  for (const Case& c : std::vector<Case>{
           {"nothing set", {}, {}, std::nullopt},
           {"the variable", {{"XDG_PICTURES_DIR", "/srv/shots"}}, {}, "/srv/shots"},
           {"an absolute setting",
            {{"XDG_CONFIG_HOME", "/etc/u"}},
            {{"/etc/u/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/P\""}},
            "/srv/P"},
           {"a setting under the home",
            {{"XDG_CONFIG_HOME", "/etc/u"}},
            {{"/etc/u/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/P\""}},
            std::nullopt},
           {"a file under the home", {}, {{"/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/P\""}}, std::nullopt},
       }) {
    FakeEnvironment environment{c.variables, c.files};
    environment.home.clear();
    if (c.folder) {
      EXPECT_EQ(PicturesFolder(environment.Get()), *c.folder) << c.what;
    } else {
      EXPECT_THROW(PicturesFolder(environment.Get()), NoHomeError) << c.what;
    }
  }
}

}  // namespace
}  // namespace vistrel::linux_app
