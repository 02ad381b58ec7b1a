#include "platform/posix/small_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>

#include "platform/posix/unique_fd.h"
#include "scratch_folder.h"

namespace vistrel::posix {
namespace {

namespace fs = std::filesystem;

class SmallFileTest : public testing::ScratchFolderTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// The error's text for a read, "" when none was raised.
std::string ReadError(const std::string& path, Links links, std::size_t limit = 64) {
  try {
    ReadSmallRegularFile(path, limit, links);
  } catch (const FileError& e) {
    return e.what();
  }
  return {};
}

// A test that would otherwise wait forever on a named pipe ends instead.
class Deadline {
 public:
  Deadline() { ::alarm(20); }
  ~Deadline() { ::alarm(0); }
};

TEST_F(SmallFileTest, ReadsARegularFileUpToTheLimit) {
  const std::string full(64, 'x');
  EXPECT_EQ(ReadSmallRegularFile(Write("full", full), 64, Links::kRefuse), full);
  EXPECT_EQ(ReadSmallRegularFile(Write("empty", ""), 64, Links::kRefuse), "");
  EXPECT_EQ(ReadError(Write("over", full + "x"), Links::kRefuse), PathOf("over") + ": larger than 64 bytes");
}

// Nothing at the path, or a file where a folder on the way should be
// (XDG_CONFIG_HOME naming a file): no file, and nothing to say.
TEST_F(SmallFileTest, NothingThereIsNoFileAndNoError) {
  EXPECT_EQ(ReadSmallRegularFile(PathOf("missing"), 64, Links::kRefuse), std::nullopt);
  EXPECT_EQ(ReadSmallRegularFile(PathOf("missing/file"), 64, Links::kRefuse), std::nullopt);
  Write("plain", "text");
  EXPECT_EQ(ReadSmallRegularFile(PathOf("plain/vistrel/vistrel.conf"), 64, Links::kRefuse), std::nullopt);
  fs::create_symlink(PathOf("missing"), PathOf("dangling"));
  EXPECT_EQ(ReadSmallRegularFile(PathOf("dangling"), 64, Links::kFollow), std::nullopt);
}

// A link is followed when asked, else refused as what it is; a folder, a
// device and a named pipe with no writer are refused at once.
TEST_F(SmallFileTest, AnythingButARegularFileIsRefusedAtOnce) {
  const Deadline deadline;
  Write("target", "kept");
  fs::create_symlink(PathOf("target"), PathOf("link"));
  EXPECT_EQ(ReadSmallRegularFile(PathOf("link"), 64, Links::kFollow), "kept");
  EXPECT_EQ(ReadError(PathOf("link"), Links::kRefuse), PathOf("link") + ": a symbolic link, not a regular file");
  fs::create_symlink(PathOf("missing"), PathOf("dangling"));
  EXPECT_EQ(ReadError(PathOf("dangling"), Links::kRefuse),
            PathOf("dangling") + ": a symbolic link, not a regular file");
  fs::create_directory(PathOf("folder"));
  EXPECT_EQ(ReadError(PathOf("folder"), Links::kRefuse), PathOf("folder") + ": a folder, not a regular file");
  ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadError(PathOf("pipe"), Links::kRefuse), PathOf("pipe") + ": a named pipe, not a regular file");
  EXPECT_EQ(ReadError(PathOf("pipe"), Links::kFollow), PathOf("pipe") + ": a named pipe, not a regular file");
  EXPECT_EQ(ReadError("/dev/zero", Links::kFollow), "/dev/zero: a device, not a regular file");
}

// 100 MB of which only the first bytes were ever written: refused by its
// size, although those bytes alone would be a fine file.
TEST_F(SmallFileTest, AHugeSparseFileIsRefusedByItsSize) {
  const std::string path = Write("huge", "[hotkey]\ncombination=Ctrl + Shift + F2\n");
  fs::resize_file(path, 100 * 1024 * 1024);
  EXPECT_EQ(ReadError(path, Links::kRefuse, 64 * 1024), path + ": larger than 65536 bytes");
}

TEST_F(SmallFileTest, AnUnreadableFileSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string path = Write("private", "text");
  fs::permissions(path, fs::perms::none);
  EXPECT_EQ(ReadError(path, Links::kRefuse), path + ": Permission denied");
}

TEST_F(SmallFileTest, ReplaceMakesTheMissingFoldersPrivateAndLeavesOnlyTheFile) {
  const std::string path = PathOf("config/vistrel/vistrel.conf");
  ReplaceSmallFile(path, "new text\n");
  EXPECT_EQ(Contents(path), "new text\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"config"});
  for (const char* folder : {"config", "config/vistrel"})
    EXPECT_EQ(fs::status(PathOf(folder)).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  std::set<std::string> inside;
  for (const auto& entry : fs::directory_iterator(PathOf("config/vistrel")))
    inside.insert(entry.path().filename().string());
  EXPECT_EQ(inside, std::set<std::string>{"vistrel.conf"});
  // The mode of any new file of the user.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// Whatever stands at the name is replaced by the new file, not written into
// nor through: a file, a link (whose target stays as it was), a named pipe
// (never opened, so never waited on).
TEST_F(SmallFileTest, ReplaceTakesTheNameFromWhateverFileHoldsIt) {
  const Deadline deadline;
  Write("target", "not to be touched");
  const struct {
    const char* what;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"an older file", [&](const std::string& at) { Write(fs::path(at).filename().string(), "older"); }},
      {"a link to a file", [&](const std::string& at) { fs::create_symlink(PathOf("target"), at); }},
      {"a link to nothing", [&](const std::string& at) { fs::create_symlink(PathOf("nothing"), at); }},
      {"a named pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    const std::string path = PathOf("settings");
    fs::remove(path);
    c.plant(path);
    ReplaceSmallFile(path, "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.what;
    EXPECT_EQ(Contents(path), "new") << c.what;
    EXPECT_EQ(Contents(PathOf("target")), "not to be touched") << c.what;
    EXPECT_EQ(Entries(), (std::set<std::string>{"settings", "target"})) << c.what;
  }
}

// The error names the path and the system's reason; nothing is left behind.
TEST_F(SmallFileTest, AReplaceThatCannotBeDoneSaysWhereAndWhy) {
  const auto error = [](const std::string& path, const std::string& text) -> std::string {
    try {
      ReplaceSmallFile(path, text);
    } catch (const FileError& e) {
      return e.what();
    }
    return {};
  };
  fs::create_directory(PathOf("folder"));
  EXPECT_EQ(error(PathOf("folder"), "new"), PathOf("folder") + ": Is a directory");
  EXPECT_TRUE(fs::is_empty(PathOf("folder")));
  Write("plain", "a file where the settings folder would be");
  EXPECT_EQ(error(PathOf("plain/vistrel/vistrel.conf"), "new"), PathOf("plain/vistrel") + ": Not a directory");
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder", "plain"}));

  // A write that falls short, as on a full disk: the file size limit (with
  // SIGXFSZ ignored).
  Write("settings", "older");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string message = error(PathOf("settings"), "longer than four bytes");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, PathOf("settings") + ": File too large");
  EXPECT_EQ(Contents(PathOf("settings")), "older");
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder", "plain", "settings"}));

  if (::geteuid() != 0) {  // root writes into any folder whatever its mode
    fs::create_directory(PathOf("locked"));
    fs::permissions(PathOf("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(error(PathOf("locked/settings"), "new"), PathOf("locked/settings") + ": Permission denied");
    fs::permissions(PathOf("locked"), fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace vistrel::posix
