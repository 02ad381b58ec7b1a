#include "app/linux/capture_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "capture/save_capture.h"
#include "fakes/fake_files.h"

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

TEST_F(CaptureFolderTest, MakesAMissingFolderWithItsParentsWhenTheNameIsTaken) {
  testing::FakeFiles process;
  process.executable = "/usr/bin/vistrel";
  const fs::path folder = root_ / "new" / "deeper";
  CaptureFolderProcess captures(process, folder.string());
  EXPECT_FALSE(fs::exists(folder));
  captures.ExecutablePath();
  EXPECT_TRUE(fs::is_directory(folder));
  fs::remove_all(root_ / "new");
  captures.ExecutablePath();
  EXPECT_TRUE(fs::is_directory(folder)) << "removed while running: made again";
}

TEST_F(CaptureFolderTest, MakeFolderSaysWhenAFileStandsInTheWay) {
  const fs::path file = root_ / "file";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  EXPECT_FALSE(MakeFolder((file / "sub").string()));
  EXPECT_TRUE(MakeFolder((root_ / "ok").string()));
}

}  // namespace
}  // namespace vistrel::linux_app
