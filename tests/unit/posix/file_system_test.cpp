#include "platform/posix/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/process_info.h"
#include "scratch_folder.h"
#include "support/errors.h"

namespace vistrel::posix {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public testing::ScratchFolderTest {
 protected:
  PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, CommitMovesTheFileToItsNameAndLeavesNoOtherFile) {
  auto file = files_.CreateBeside(PathOf("Cap1.bmp"));
  WriteText(*file, "new picture");
  EXPECT_FALSE(fs::exists(PathOf("Cap1.bmp")));  // not there until committed
  EXPECT_TRUE(file->CommitAs(PathOf("Cap1.bmp")));
  file.reset();
  EXPECT_EQ(Contents(PathOf("Cap1.bmp")), "new picture");
  EXPECT_EQ(Entries(), std::set<std::string>{"Cap1.bmp"});
}

// Whatever holds the final name stays as it was, a link is not followed, and
// the file waits for another name.
TEST_F(PosixFileSystemTest, TakenNameIsLeftAsItWasAndTheFileTakesAnother) {
  std::ofstream(PathOf("victim")) << "not to be touched";
  const struct {
    const char* what;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"an earlier picture", [](const std::string& at) { std::ofstream(at) << "earlier picture"; }},
      {"a link to another file", [&](const std::string& at) { fs::create_symlink(PathOf("victim"), at); }},
      {"a link to nothing", [&](const std::string& at) { fs::create_symlink(PathOf("nothing"), at); }},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(PathOf("Cap2.bmp"));
    fs::remove_all(PathOf("Cap2-2.bmp"));
    c.plant(PathOf("Cap2.bmp"));
    const auto before = fs::symlink_status(PathOf("Cap2.bmp")).type();
    auto file = files_.CreateBeside(PathOf("Cap2.bmp"));
    WriteText(*file, "picture");
    EXPECT_FALSE(file->CommitAs(PathOf("Cap2.bmp"))) << c.what;
    EXPECT_TRUE(file->CommitAs(PathOf("Cap2-2.bmp"))) << c.what;
    file.reset();
    EXPECT_EQ(fs::symlink_status(PathOf("Cap2.bmp")).type(), before) << c.what;
    EXPECT_EQ(Contents(PathOf("Cap2-2.bmp")), "picture") << c.what;
    EXPECT_EQ(Entries(), (std::set<std::string>{"Cap2.bmp", "Cap2-2.bmp", "victim"})) << c.what;
  }
  EXPECT_EQ(Contents(PathOf("victim")), "not to be touched");
}

// The file being written has no name until it is complete (this folder's file
// system makes unnamed files), so nothing of it is seen, and a save killed
// half-way leaves nothing behind.
TEST_F(PosixFileSystemTest, FileBeingWrittenIsSeenNowhereAndLeavesNothingWhenDroppedOrKilled) {
  std::ofstream(PathOf("Cap3.bmp")) << "earlier picture";
  {
    auto file = files_.CreateBeside(PathOf("Cap3.bmp"));
    WriteText(*file, std::string(200000, 'x'));  // past the buffer: on disk already
    EXPECT_EQ(Entries(), std::set<std::string>{"Cap3.bmp"});
    EXPECT_FALSE(file->CommitAs(PathOf("Cap3.bmp")));
  }
  KillSaveHalfWay(files_, PathOf("Cap3.bmp"));
  EXPECT_EQ(Entries(), std::set<std::string>{"Cap3.bmp"});
  EXPECT_EQ(Contents(PathOf("Cap3.bmp")), "earlier picture");
}

TEST_F(PosixFileSystemTest, MissingFolderGivesTheCreateErrorNamingTheFile) {
  const std::string name = PathOf("no such folder/Cap4.bmp");
  try {
    files_.CreateBeside(name);
    FAIL() << "created a file in a missing folder";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), FileCreateError(name).what());
  }
}

TEST_F(PosixFileSystemTest, NewFileGetsTheModeTheUmaskAllows) {
  const mode_t old = ::umask(027);
  auto file = files_.CreateBeside(PathOf("Cap6.bmp"));
  EXPECT_TRUE(file->CommitAs(PathOf("Cap6.bmp")));
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(PathOf("Cap6.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(UmaskInStatus, ReadsTheOctalMaskOrNothing) {
  EXPECT_EQ(UmaskInStatus("Name:\tvistrel\nUmask:\t0027\nState:\tR\n"), mode_t{027});
  EXPECT_EQ(UmaskInStatus("Umask:\t0000"), mode_t{0});
  EXPECT_EQ(UmaskInStatus("Name:\tvistrel\nState:\tR\n"), std::nullopt);
  EXPECT_EQ(UmaskInStatus("Umask:\tnone\n"), std::nullopt);
  EXPECT_EQ(UmaskInStatus(""), std::nullopt);
}

// The folder is held from the start: whatever later stands at its path, the
// files go into the folder that was opened, or nowhere.
TEST_F(PosixFileSystemTest, FolderHeldOpenKeepsItsFilesWhenItsPathIsSwappedForALink) {
  fs::create_directory(PathOf("shared"));
  fs::create_directory(PathOf("elsewhere"));
  OpenFolder folder(PathOf("shared"));
  ASSERT_TRUE(folder.IsOpen());
  EXPECT_EQ(folder.Owner(), ::geteuid());
  FolderFileSystem files(std::move(folder));
  fs::rename(PathOf("shared"), PathOf("opened"));
  fs::create_directory_symlink(PathOf("elsewhere"), PathOf("shared"));

  auto file = files.CreateBeside(PathOf("shared/Cap8.bmp"));
  WriteText(*file, "picture");
  EXPECT_TRUE(file->CommitAs(PathOf("shared/Cap8.bmp")));
  file.reset();
  EXPECT_EQ(Contents(PathOf("opened/Cap8.bmp")), "picture");
  EXPECT_TRUE(fs::is_empty(PathOf("elsewhere")));
}

TEST_F(PosixFileSystemTest, FolderRemovedOrNeverOpenedGivesTheCreateError) {
  fs::create_directory(PathOf("gone"));
  FolderFileSystem removed{OpenFolder(PathOf("gone"))};
  fs::remove(PathOf("gone"));
  FolderFileSystem missing{OpenFolder(PathOf("missing"))};
  for (FolderFileSystem* files : {&removed, &missing}) {
    const std::string name = PathOf("gone/Cap9.bmp");
    try {
      files->CreateBeside(name);
      ADD_FAILURE() << "created a file in a folder that is not there";
    } catch (const FileCreateError& error) {
      EXPECT_EQ(std::string(error.what()), FileCreateError(name).what());
    }
  }
  EXPECT_FALSE(OpenFolder(PathOf("missing")).IsOpen());
}

TEST_F(PosixFileSystemTest, RunsGoOutInOrderAfterWhatWasWrittenBeforeThem) {
  // More pieces than one system call takes, of every size from 0 up, after
  // a small write still gathered in the block.
  std::vector<std::vector<std::uint8_t>> pieces;
  for (std::size_t i = 0; i < 3000; ++i) pieces.emplace_back(i % 37, std::uint8_t(i));
  std::vector<ByteRun> runs;
  std::string expected = "head";
  for (const auto& piece : pieces) {
    runs.push_back({piece.data(), piece.size()});
    expected.append(piece.begin(), piece.end());
  }
  expected += "tail";
  auto file = files_.CreateBeside(PathOf("Cap8.bmp"));
  ASSERT_TRUE(file->GathersRuns());
  WriteText(*file, "head");
  file->WriteRuns(runs.data(), runs.size());
  WriteText(*file, "tail");
  ASSERT_TRUE(file->CommitAs(PathOf("Cap8.bmp")));
  EXPECT_EQ(Contents(PathOf("Cap8.bmp")), expected);
}

// A file-size limit makes the kernel refuse writes past it (EFBIG once
// SIGXFSZ is ignored), as a full disk would.
TEST_F(PosixFileSystemTest, WriteThatFallsShortGivesTheStreamWriteErrorAndNoLeftover) {
  std::ofstream(PathOf("Cap7.bmp")) << "earlier picture";
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 100000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::vector<std::uint8_t> picture(300000, 0x42);
  const ByteRun halves[] = {{picture.data(), 150000}, {picture.data() + 150000, 150000}};
  for (const bool inRuns : {false, true}) {
    SCOPED_TRACE(inRuns ? "in runs" : "in one write");
    auto file = files_.CreateBeside(PathOf("Cap7.bmp"));
    EXPECT_THROW(
        {
          if (inRuns) {
            file->WriteRuns(halves, 2);
          } else {
            file->Write(picture.data(), picture.size());
          }
          file->CommitAs(PathOf("Cap7-2.bmp"));
        },
        StreamWriteError);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Entries(), std::set<std::string>{"Cap7.bmp"});
  EXPECT_EQ(Contents(PathOf("Cap7.bmp")), "earlier picture");
}

TEST(PosixProcessInfoTest, ExecutablePathIsThisTestProgram) {
  EXPECT_EQ(fs::path(PosixProcessInfo().ExecutablePath()),
            fs::canonical(VISTREL_THIS_TEST_PROGRAM));
}

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
}

TEST(PosixProcessInfoTest, ExecutableRemovedByAnUpgradeKeepsItsNameWithoutTheKernelsMark) {
  struct Case {
    const char* link;
    bool wholeTextIsAFile;
    const char* path;
  };
  const Case cases[] = {
      {"/usr/bin/vistrel (deleted)", false, "/usr/bin/vistrel"},
      {"/usr/bin/vistrel", false, "/usr/bin/vistrel"},
      {"/opt/odd/vistrel (deleted)", true, "/opt/odd/vistrel (deleted)"},  // a file of that name
      {" (deleted)", false, " (deleted)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(ExecutablePathFromLink(c.link, [&](const std::string&) { return c.wholeTextIsAFile; }), c.path);
  }
}

TEST(PosixProcessInfoTest, TickIsMonotonicMillisecondsCutTo32Bits) {
  const std::uint64_t before = MonotonicMilliseconds();
  const std::uint32_t tick = PosixProcessInfo().TickCount();
  const std::uint64_t after = MonotonicMilliseconds();
  // Counted from before, modulo 2^32, the tick lies between the two readings.
  EXPECT_LE(std::uint32_t(tick - std::uint32_t(before)), std::uint32_t(after - before));
}

}  // namespace
}  // namespace vistrel::posix
