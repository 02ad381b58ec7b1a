#include "app/linux/pictures_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Write(const char* name, const std::string& text) {
    const std::string path = (root_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path root_;
};

// Only a regular file of at most 64 KiB is read; anything else, a named pipe
// with no writer included, is no file at all, at once.
TEST_F(SettingsFileTest, ReadsOnlyARegularFileUpToTheLimit) {
  const std::string full(kLongestSettingsFile, 'x');
  EXPECT_EQ(ReadSmallRegularFile(Write("full", full), kLongestSettingsFile), full);
  EXPECT_EQ(ReadSmallRegularFile(Write("over", full + "x"), kLongestSettingsFile), std::nullopt);
  EXPECT_EQ(ReadSmallRegularFile(Write("empty", ""), kLongestSettingsFile), "");
  std::filesystem::create_symlink(root_ / "empty", root_ / "link");
  EXPECT_EQ(ReadSmallRegularFile((root_ / "link").string(), kLongestSettingsFile), "");
  EXPECT_EQ(ReadSmallRegularFile(root_.string(), kLongestSettingsFile), std::nullopt);
  EXPECT_EQ(ReadSmallRegularFile((root_ / "missing").string(), kLongestSettingsFile), std::nullopt);
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadSmallRegularFile((root_ / "pipe").string(), kLongestSettingsFile), std::nullopt);
  EXPECT_EQ(ReadSmallRegularFile("/dev/zero", kLongestSettingsFile), std::nullopt);
}

}  // namespace
}  // namespace vistrel::linux_app
