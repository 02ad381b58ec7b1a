#include "app/linux/capture_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "capture/save_capture.h"
#include "fakes/fake_files.h"
#include "support/errors.h"

namespace vistrel::linux_app {
namespace {

namespace fs = std::filesystem;

class CaptureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistrel-folder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(CaptureFolderTest, NamesCapturesAfterTheExecutableInsideTheFolder) {
  testing::FakeFiles process;
  process.executable = "/usr/local/bin/vistrel";
  process.tick = 123456;
  const std::string folder = (root_ / "a.b" / "Pictures").string();
  CaptureFolderProcess captures(process, folder + "/");
  EXPECT_EQ(captures.ExecutablePath(), folder + "/vistrel");
  EXPECT_EQ(CaptureFileName(captures.ExecutablePath(), captures.TickCount()), folder + "/vistrel123456.bmp");
}

TEST_F(CaptureFolderTest, OpensTheFolderMakingItWithItsParentsWhenMissing) {
  const fs::path folder = root_ / "new" / "deeper";
  const posix::OpenFolder opened = OpenCaptureFolder(folder.string(), ::geteuid());
  EXPECT_TRUE(opened.IsOpen());
  EXPECT_TRUE(fs::is_directory(folder));
  { std::FILE* f = std::fopen((root_ / "file").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  EXPECT_FALSE(OpenCaptureFolder((root_ / "file" / "sub").string(), ::geteuid()).IsOpen())
      << "a folder that cannot be made comes back not open";
}

// The owner decides, through a link too: the user's own folder or root's is
// taken, anyone else's refused. chown needs root, as the tests run.
TEST_F(CaptureFolderTest, RefusesAFolderOwnedByAnotherUserThanRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  constexpr uid_t kUser = 1000;
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    uid_t owner;
    bool throughLink;
    bool refused;
  };
  for (const Case& c : {Case{"mine", kUser, false, false}, Case{"roots", 0, false, false},
                        Case{"theirs", kOther, false, true}, Case{"theirs-linked", kOther, true, true},
                        Case{"mine-linked", kUser, true, false}}) {
    const fs::path target = root_ / (std::string(c.name) + "-target");
    fs::create_directory(target);
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
    fs::path path = target;
    if (c.throughLink) {
      path = root_ / c.name;
      fs::create_directory_symlink(target, path);
    }
    try {
      EXPECT_TRUE(OpenCaptureFolder(path.string(), kUser).IsOpen()) << c.name;
      EXPECT_FALSE(c.refused) << c.name << " taken";
    } catch (const UnsafeFolderError& error) {
      EXPECT_TRUE(c.refused) << c.name << " refused: " << error.what();
      EXPECT_EQ(std::string(error.what()),
                "the capture folder " + path.string() +
                    " belongs to another user (uid 65534), who could read or replace the captures; "
                    "choose a folder of your own with --dir");
    }
  }
}

// Held from the start: a folder removed while the program runs is not made
// again, and the capture reports its file as any capture that cannot be
// created does.
TEST_F(CaptureFolderTest, FolderRemovedWhileRunningGivesTheCreateErrorNotANewFolder) {
  testing::FakeFiles process;
  process.executable = "/usr/bin/vistrel";
  const fs::path folder = root_ / "shots";
  posix::FolderFileSystem files(OpenCaptureFolder(folder.string(), ::geteuid()));
  CaptureFolderProcess captures(process, folder.string());
  fs::remove(folder);
  try {
    SaveCapture(Bitmap(PixelFormat{32, {}}), captures, files);
    FAIL() << "saved into a removed folder";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), FileCreateError((folder / "vistrel123456.bmp").string()).what());
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(CaptureFolderTest, MakeFolderSaysWhenAFileStandsInTheWay) {
  const fs::path file = root_ / "file";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  EXPECT_FALSE(MakeFolder((file / "sub").string()));
  EXPECT_TRUE(MakeFolder((root_ / "ok").string()));
}

}  // namespace
}  // namespace vistrel::linux_app
