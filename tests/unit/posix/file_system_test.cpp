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

// What FolderFileSystem does beyond what every system's file system does
// (tests/contract/file_system_contract_test.cpp).
using FolderFileSystemTest = testing::ScratchFolderTest;

// The file being written has no name until it is complete (this folder's file
// system makes unnamed files), so nothing of it is seen, and a save killed
// half-way leaves nothing behind.
TEST_F(FolderFileSystemTest, FileBeingWrittenIsSeenNowhereAndLeavesNothingWhenDroppedOrKilled) {
  std::ofstream(PathOf("Cap3.bmp")) << "earlier picture";
  {
    auto file = Files().CreateBeside(NameOf("Cap3.bmp"));
    WriteText(*file, std::string(200000, 'x'));  // past the buffer: on disk already
    EXPECT_EQ(Entries(), std::set<std::string>{"Cap3.bmp"});
    EXPECT_FALSE(file->CommitAs("Cap3.bmp"));
  }
  KillSaveHalfWay(Files(), NameOf("Cap3.bmp"));
  EXPECT_EQ(Entries(), std::set<std::string>{"Cap3.bmp"});
  EXPECT_EQ(Contents(PathOf("Cap3.bmp")), "earlier picture");
}

TEST_F(FolderFileSystemTest, NewFileGetsTheModeTheUmaskAllows) {
  const mode_t old = ::umask(027);
  auto file = Files().CreateBeside(NameOf("Cap6.bmp"));
  EXPECT_TRUE(file->CommitAs("Cap6.bmp"));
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
TEST_F(FolderFileSystemTest, FolderHeldOpenKeepsItsFilesWhenItsPathIsSwappedForALink) {
  fs::create_directory(PathOf("shared"));
  fs::create_directory(PathOf("elsewhere"));
  OpenFolder folder(PathOf("shared"));
  ASSERT_TRUE(folder.IsOpen());
  EXPECT_EQ(folder.Owner(), ::geteuid());
  FolderFileSystem files(std::move(folder));
  fs::rename(PathOf("shared"), PathOf("opened"));
  fs::create_directory_symlink(PathOf("elsewhere"), PathOf("shared"));

  auto file = files.CreateBeside({PathOf("shared") + "/", "Cap8.bmp"});
  WriteText(*file, "picture");
  EXPECT_TRUE(file->CommitAs("Cap8.bmp"));
  file.reset();
  EXPECT_EQ(Contents(PathOf("opened/Cap8.bmp")), "picture");
  EXPECT_TRUE(fs::is_empty(PathOf("elsewhere")));
}

TEST_F(FolderFileSystemTest, FolderRemovedOrNeverOpenedGivesTheCreateError) {
  fs::create_directory(PathOf("gone"));
  FolderFileSystem removed{OpenFolder(PathOf("gone"))};
  fs::remove(PathOf("gone"));
  FolderFileSystem missing{OpenFolder(PathOf("missing"))};
  for (FolderFileSystem* files : {&removed, &missing}) {
    const platform::FileName name{PathOf("gone") + "/", "Cap9.bmp"};
    try {
      files->CreateBeside(name);
      ADD_FAILURE() << "created a file in a folder that is not there";
    } catch (const FileCreateError& error) {
      EXPECT_EQ(std::string(error.what()), FileCreateError(PathOf("gone/Cap9.bmp")).what());
    }
  }
  EXPECT_FALSE(OpenFolder(PathOf("missing")).IsOpen());
}

// Runs go to the system in one writev each, straight from where they lie;
// the bytes they give are checked with every system's.
TEST_F(FolderFileSystemTest, FileTakesRunsInOneSystemCall) {
  EXPECT_TRUE(Files().CreateBeside(NameOf("Cap10.bmp"))->GathersRuns());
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
