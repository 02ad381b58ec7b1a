/*
 * Checks where the settings file lies and how the hotkey is kept in it from one run to the next.
 * The fixture gives each test a path below a fresh temporary folder and gathers the warnings of
 * all memories in one list. Calling Memory() anew stands for a new run of the program, while tests
 * of the once-per-run warnings hold on to a single object. Most tests put something at the path,
 * call Recall and Keep, and then compare the file, the folder and the warnings.
 */
#include "app/linux/hotkey_memory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/linux/hotkey_settings.h"

namespace vistrel::linux_app {
namespace {

namespace fs = std::filesystem;

// The low part is the virtual-key code: F1 is 0x70, so F2 is 0x71 and F4 below is 0x73.
constexpr TShortCut kCtrlShiftF2 = scCtrl | scShift | 0x71;
constexpr TShortCut kCtrlShiftF4 = scCtrl | scShift | 0x73;

TEST(SettingsFile, UnderAnAbsoluteConfigHomeElseUnderTheHome) {
  // Stands in for the environment with a map, so the result does not depend on the variables of
  // the test run. The second lookup finds nothing.
  const auto file = [](std::map<std::string, std::string> variables, std::string home) {
    return SettingsFile({[&](const char* name) -> std::optional<std::string> {
                           const auto found = variables.find(name);
                           return found == variables.end() ? std::nullopt : std::optional(found->second);
                         },
                         [](const std::string&) { return std::optional<std::string>(); }, home});
  };
  EXPECT_EQ(file({}, "/home/u"), "/home/u/.config/vistrel/vistrel.conf");
  EXPECT_EQ(file({{"XDG_CONFIG_HOME", "/etc/u"}}, "/home/u"), "/etc/u/vistrel/vistrel.conf");
  // A relative XDG_CONFIG_HOME is passed over, as the XDG base directory rules ask, and the path
  // under the home is used.
  EXPECT_EQ(file({{"XDG_CONFIG_HOME", "conf"}}, "/home/u"), "/home/u/.config/vistrel/vistrel.conf");
  EXPECT_EQ(file({{"XDG_CONFIG_HOME", "/etc/u"}}, ""), "/etc/u/vistrel/vistrel.conf");
  EXPECT_EQ(file({}, ""), "");
}

class HotKeyMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistrel-memory-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folders config and vistrel are not made here. A test that puts something at the path
    // makes them first, and otherwise Keep has to.
    file_ = (root_ / "config/vistrel/vistrel.conf").string();
    ::alarm(20);  // a test that would wait forever on a named pipe ends instead
  }
  void TearDown() override {
    ::alarm(0);
    fs::remove_all(root_);
  }

  // A memory of the file that keeps its warnings in warnings_.
  SettingsHotKeyMemory Memory(const std::string& file) {
    // The callback holds a pointer to the fixture, so a memory must not outlive the test.
    return SettingsHotKeyMemory(file, [this](const std::string& text) { warnings_.push_back(text); });
  }
  SettingsHotKeyMemory Memory() { return Memory(file_); }

  void Plant(const std::string& text) {
    fs::create_directories(fs::path(file_).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // when the function returns.
    std::ofstream(file_, std::ios::binary) << text;
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Folder() const {
    std::vector<std::string> names;
    // The order of the names is unspecified, which does not matter while the expected list has one
    // entry.
    for (const auto& entry : fs::directory_iterator(fs::path(file_).parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path root_;
  std::string file_;
  std::vector<std::string> warnings_;
};

TEST_F(HotKeyMemoryTest, KeptIsRecalledByTheNextRun) {
  EXPECT_EQ(Memory().Recall(), std::nullopt);  // no file yet: nothing to say
  Memory().Keep(kCtrlShiftF2);
  EXPECT_EQ(Contents(file_), "[hotkey]\ncombination=Ctrl + Shift + F2\n");
  EXPECT_EQ(Memory().Recall(), kCtrlShiftF2);
  Memory().Keep(0);
  // Zero is a kept value, the hotkey turned off, and differs from nullopt, which means that
  // nothing was recalled.
  EXPECT_EQ(Memory().Recall(), TShortCut{0});
  // Nothing else may remain beside the file after two writes, such as a temporary one.
  EXPECT_EQ(Folder(), std::vector<std::string>{"vistrel.conf"});
  EXPECT_EQ(warnings_, std::vector<std::string>{});
}

TEST_F(HotKeyMemoryTest, AFileQSettingsWroteIsRecalled) {
  std::ifstream in(std::string(VISTREL_SETTINGS_FIXTURES) + "/qsettings_vistrel.conf", std::ios::binary);
  Plant({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  // 0xBC is the comma key. The comma is a special character in this format, as the test of a text
  // that breaks the rules shows.
  EXPECT_EQ(Memory().Recall(), scCtrl | scShift | 0xBC);  // Ctrl + Shift + ,
  EXPECT_EQ(warnings_, std::vector<std::string>{});
}

// Not waited on when read (no writer ever comes), and replaced, not opened,
// when written.
TEST_F(HotKeyMemoryTest, ANamedPipeIsIgnoredWithAWarningAndReplacedByKeep) {
  fs::create_directories(fs::path(file_).parent_path());
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  // A plain open for reading would block here until a writer came, and the alarm set in SetUp
  // would end the test.
  EXPECT_EQ(Memory().Recall(), std::nullopt);
  EXPECT_EQ(warnings_, std::vector<std::string>{"the kept hotkey is ignored: " + file_ +
                                                ": a named pipe, not a regular file"});
  Memory().Keep(kCtrlShiftF2);
  // symlink_status looks at the name itself, so a link to a regular file would not pass.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(Memory().Recall(), kCtrlShiftF2);
  EXPECT_EQ(warnings_.size(), 1u);
}

// Recall does not follow the link; Keep puts the file in the link's place
// and leaves the file it pointed to as it was.
TEST_F(HotKeyMemoryTest, ALinkIsNotFollowedAndKeepReplacesIt) {
  const std::string target = (root_ / "elsewhere.conf").string();
  // The target holds a valid but different combination: following the link would recall F4, and
  // writing through it would turn the target into F2.
  std::ofstream(target) << HotKeySettingsText(kCtrlShiftF4);
  fs::create_directories(fs::path(file_).parent_path());
  fs::create_symlink(target, file_);
  EXPECT_EQ(Memory().Recall(), std::nullopt);
  EXPECT_EQ(warnings_, std::vector<std::string>{"the kept hotkey is ignored: " + file_ +
                                                ": a symbolic link, not a regular file"});
  Memory().Keep(kCtrlShiftF2);
  EXPECT_FALSE(fs::is_symlink(file_));
  EXPECT_EQ(Contents(file_), HotKeySettingsText(kCtrlShiftF2));
  EXPECT_EQ(Contents(target), HotKeySettingsText(kCtrlShiftF4));
  EXPECT_EQ(warnings_.size(), 1u);
}

// 100 MB, sparse, whose first bytes keep Ctrl+Shift+F2: refused by its size
// alone, so the combination in it is not recalled.
TEST_F(HotKeyMemoryTest, AHugeFileIsRefusedUnread) {
  Plant(HotKeySettingsText(kCtrlShiftF2));
  fs::resize_file(file_, 100 * 1024 * 1024);
  EXPECT_EQ(Memory().Recall(), std::nullopt);
  EXPECT_EQ(warnings_, std::vector<std::string>{"the kept hotkey is ignored: " + file_ +
                                                ": larger than 65536 bytes"});
}

TEST_F(HotKeyMemoryTest, ATextThatBreaksTheRulesIsIgnoredWithAWarning) {
  // The comma stands on the second line, after the section header, and the warning counts lines
  // from 1.
  Plant("[hotkey]\ncombination=Ctrl + ,\n");
  EXPECT_EQ(Memory().Recall(), std::nullopt);
  EXPECT_EQ(warnings_, std::vector<std::string>{"the kept hotkey is ignored: " + file_ +
                                                ": line 2: ',' outside double quotes"});
}

// A folder where the file should be: neither read nor replaced, and the
// first failure of the run is warned of, the later ones not.
TEST_F(HotKeyMemoryTest, AFolderInItsPlaceIsWarnedOfOncePerRun) {
  fs::create_directories(file_);
  // One object for all the calls, since a new one would count as a new run and could warn again.
  SettingsHotKeyMemory memory = Memory();
  EXPECT_EQ(memory.Recall(), std::nullopt);
  memory.Keep(kCtrlShiftF2);
  memory.Keep(0);
  memory.Keep(kCtrlShiftF4);
  // Four failing calls give two warnings: one for Recall and one for the first Keep. The text
  // names F2, so the later calls with 0 and F4 added nothing.
  EXPECT_EQ(warnings_, (std::vector<std::string>{
                           "the kept hotkey is ignored: " + file_ + ": a folder, not a regular file",
                           "the hotkey Ctrl + Shift + F2 is not kept for the next run: " + file_ +
                               ": Is a directory",
                       }));
  EXPECT_TRUE(fs::is_directory(file_));
}

// XDG_CONFIG_HOME naming a file: nothing to recall, and Keep says why it
// keeps nothing, once.
TEST_F(HotKeyMemoryTest, AConfigHomeThatIsAFileIsWarnedOfOnce) {
  const std::string plain = (root_ / "plain").string();
  std::ofstream(plain) << "not a folder";
  SettingsHotKeyMemory memory = Memory(plain + "/vistrel/vistrel.conf");
  // A path that leads through a file counts as no file yet, so Recall stays silent and the only
  // warning below is Keep's.
  EXPECT_EQ(memory.Recall(), std::nullopt);
  memory.Keep(0);
  memory.Keep(kCtrlShiftF2);
  // The path in the message is the folder that could not be made, not the settings file. The first
  // call kept 0, hence the words about turning the hotkey off.
  EXPECT_EQ(warnings_, std::vector<std::string>{"turning the hotkey off is not kept for the next run: " + plain +
                                                "/vistrel: Not a directory"});
  EXPECT_EQ(Contents(plain), "not a folder");
}

TEST_F(HotKeyMemoryTest, AReadOnlyFolderIsWarnedOfOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder whatever its mode (see the e2e test)";
  fs::create_directories(fs::path(file_).parent_path());
  // Without the write permission the folder can still be entered and listed, but no file can be
  // created in it.
  fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  SettingsHotKeyMemory memory = Memory();
  memory.Keep(kCtrlShiftF2);
  memory.Keep(kCtrlShiftF2);
  // Given back before TearDown, which could not delete an entry from a folder it may not write to.
  fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_all);
  // Here the folder exists, so the failure comes at the file and the message names that.
  EXPECT_EQ(warnings_, std::vector<std::string>{"the hotkey Ctrl + Shift + F2 is not kept for the next run: " +
                                                file_ + ": Permission denied"});
}

TEST_F(HotKeyMemoryTest, NoFileToKeepInIsWarnedOfOnce) {
  SettingsHotKeyMemory memory = Memory("");
  EXPECT_EQ(memory.Recall(), std::nullopt);
  memory.Keep(kCtrlShiftF2);
  memory.Keep(kCtrlShiftF2);
  // Recall adds no warning of its own, and the second Keep does not repeat the first one's.
  EXPECT_EQ(warnings_, std::vector<std::string>{
                           "the hotkey Ctrl + Shift + F2 is not kept for the next run: no settings folder: the "
                           "home folder is unknown and XDG_CONFIG_HOME names none"});
}

}  // namespace
}  // namespace vistrel::linux_app
