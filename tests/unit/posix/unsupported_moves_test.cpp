// Saves on a file system that refuses RENAME_NOREPLACE, hard links and file
// modes (unsupported_moves_shim.c is preloaded): every capture still lands
// under its name, whole, and none replaces a file that stands there; and on
// a disk whose flush reports a lost write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/posix/file_system.h"
#include "scratch_folder.h"
#include "support/errors.h"

namespace vistrel::posix {
namespace {

namespace fs = std::filesystem;

class UnsupportedMovesTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The shim is in place: a link that any Linux file system makes fails.
    std::ofstream(PathOf("probe")) << "x";
    ASSERT_NE(::linkat(AT_FDCWD, PathOf("probe").c_str(), AT_FDCWD, PathOf("probe2").c_str(), 0), 0);
    ASSERT_EQ(errno, EPERM);
    fs::remove(PathOf("probe"));
  }
};

TEST_F(UnsupportedMovesTest, CaptureLandsUnderItsNameWithNoTemporaryFileLeft) {
  auto file = Files().CreateBeside(NameOf("Cap1.bmp"));
  WriteText(*file, "new picture");
  EXPECT_TRUE(file->CommitAs("Cap1.bmp"));
  file.reset();
  EXPECT_EQ(Contents(PathOf("Cap1.bmp")), "new picture");
  EXPECT_EQ(Entries(), std::set<std::string>{"Cap1.bmp"});
}

// A planted file (or one that took the name first) is never replaced: the
// capture waits for another name and lands there.
TEST_F(UnsupportedMovesTest, NameThatIsTakenIsLeftAloneAndTheNextNameTaken) {
  std::ofstream(PathOf("Cap2.bmp")) << "earlier";
  ASSERT_EQ(::symlink("/etc/passwd", PathOf("Cap3.bmp").c_str()), 0);
  auto file = Files().CreateBeside(NameOf("Cap2.bmp"));
  WriteText(*file, "later");
  EXPECT_FALSE(file->CommitAs("Cap2.bmp"));
  EXPECT_FALSE(file->CommitAs("Cap3.bmp"));
  EXPECT_TRUE(file->CommitAs("Cap2-2.bmp"));
  file.reset();
  EXPECT_EQ(Contents(PathOf("Cap2.bmp")), "earlier");
  EXPECT_EQ(fs::read_symlink(PathOf("Cap3.bmp")), "/etc/passwd");
  EXPECT_EQ(Contents(PathOf("Cap2-2.bmp")), "later");
  EXPECT_EQ(Entries(), (std::set<std::string>{"Cap2.bmp", "Cap2-2.bmp", "Cap3.bmp"}));
}

// A refused mode is no reason to lose the capture: the file keeps the mode
// the file system gives it.
TEST_F(UnsupportedMovesTest, RefusedFileModeStillSavesTheCapture) {
  EXPECT_NE(::fchmod(0, 0644), 0);
  auto file = Files().CreateBeside(NameOf("Cap4.bmp"));
  WriteText(*file, "picture");
  EXPECT_TRUE(file->CommitAs("Cap4.bmp"));
  EXPECT_EQ(Contents(PathOf("Cap4.bmp")), "picture");
}

// Without unnamed files a killed save leaves its hidden file; the next start
// removes it, and only it: a save still running (it holds its file locked),
// files of names that are not ours and links planted under our names stay.
TEST_F(UnsupportedMovesTest, FileAKilledSaveLeftIsRemovedAtTheNextStartAndNothingElse) {
  KillSaveHalfWay(Files(), NameOf("vistrel123.bmp"));
  const std::set<std::string> left = Entries();
  ASSERT_EQ(left.size(), 1u);
  const std::string abandoned = *left.begin();
  EXPECT_EQ(abandoned.rfind(".vistrel123.bmp.", 0), 0u) << abandoned;

  auto running = Files().CreateBeside(NameOf("vistrel124.bmp"));
  WriteText(*running, "still being written");
  std::ofstream(PathOf(".notes.txt.Ab12Cd")) << "another program's";
  std::ofstream(PathOf("vistrel125.bmp")) << "a capture";
  ASSERT_EQ(::symlink(PathOf("vistrel125.bmp").c_str(), PathOf(".vistrel126.bmp.Zz99Zz").c_str()), 0);
  const std::set<std::string> before = Entries();

  const auto isOurs = [](std::string_view name) { return name.starts_with("vistrel"); };
  RemoveAbandonedTemporaries(OpenFolder(folder_.string()), ::geteuid(), isOurs);
  std::set<std::string> expected = before;
  expected.erase(abandoned);
  EXPECT_EQ(Entries(), expected);

  EXPECT_TRUE(running->CommitAs("vistrel124.bmp"));
  EXPECT_EQ(Contents(PathOf("vistrel124.bmp")), "still being written");
  EXPECT_EQ(Contents(PathOf("vistrel125.bmp")), "a capture");
}

// The bytes must be on the disk before the name points at them: a flush
// that reports a lost write fails the save, and no name is given.
TEST_F(UnsupportedMovesTest, FlushThatFailsGivesTheStreamWriteErrorAndNoName) {
  {
    auto file = Files().CreateBeside(NameOf("Cap6.bmp"));
    WriteText(*file, "picture");
    ::setenv("VISTREL_SHIM_FAIL_FSYNC", "1", 1);
    EXPECT_THROW(file->CommitAs("Cap6.bmp"), StreamWriteError);
    ::unsetenv("VISTREL_SHIM_FAIL_FSYNC");
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(UnsupportedMovesTest, FailedSaveLeavesNothing) {
  {
    auto file = Files().CreateBeside(NameOf("Cap5.bmp"));
    WriteText(*file, "part");
  }
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace vistrel::posix
