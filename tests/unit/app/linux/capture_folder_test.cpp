#include "app/linux/capture_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

TEST(CaptureFolderName, IsThePathWithOneFinalSlash) {
  struct Case { const char* path; const char* name; };
  for (const Case c : {Case{"/home/u/a.b/Pictures", "/home/u/a.b/Pictures/"}, Case{"/home/u/Pictures/", "/home/u/Pictures/"},
                       Case{"/home/u/Pictures//", "/home/u/Pictures/"}, Case{"/", "/"}, Case{"//", "/"},
                       Case{"shots", "shots/"}}) {
    EXPECT_EQ(CaptureFolderName(c.path), c.name) << c.path;
  }
  EXPECT_EQ(CaptureFileName({CaptureFolderName("/home/u/Pictures"), "vistrel"}, 123456).Whole(),
            "/home/u/Pictures/vistrel123456.bmp");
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

// What another user could change, by the folder's mode, its owner and the
// folders above it. The folder's group is one the user shares with others.
TEST_F(CaptureFolderTest, RefusesAFolderThatOtherUsersCanChangeOrSwap) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders away";
  constexpr uid_t kUser = 1000;
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    uid_t parentOwner;
    mode_t parentMode;
    uid_t owner;
    mode_t mode;
    const char* refusal;  // what the message says after the folder's path; null when taken
  };
  const Case cases[] = {
      {"own", kUser, 0755, kUser, 0755, nullptr},
      {"own-open-to-all", kUser, 0755, kUser, 0777, " can be written to by other users"},
      {"own-open-to-a-shared-group", kUser, 0755, kUser, 0775, " can be written to by other users"},
      {"roots-open-to-all", kUser, 0755, 0, 0777, " can be written to by other users"},
      {"roots-sticky-like-tmp", kUser, 0755, 0, 01777, nullptr},
      {"own-in-a-shared-folder", 0, 0777, kUser, 0755, " lies inside "},
      {"own-in-a-sticky-shared-folder", 0, 01777, kUser, 0755, nullptr},
      {"own-in-another-users-folder", kOther, 0755, kUser, 0755, " lies inside "},
  };
  for (const Case& c : cases) {
    const fs::path parent = root_ / c.name;
    const fs::path folder = parent / "shots";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, kOther), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(parent.c_str(), c.parentOwner, c.parentOwner), 0);
    ASSERT_EQ(::chmod(parent.c_str(), c.parentMode), 0);
    try {
      EXPECT_TRUE(OpenCaptureFolder(folder.string(), kUser).IsOpen()) << c.name;
      EXPECT_EQ(c.refusal, nullptr) << c.name << " taken";
    } catch (const UnsafeFolderError& error) {
      ASSERT_NE(c.refusal, nullptr) << c.name << " refused: " << error.what();
      const std::string text = error.what();
      EXPECT_EQ(text.rfind("the capture folder " + folder.string() + c.refusal, 0), 0u) << text;
      EXPECT_TRUE(text.ends_with("; choose a folder of your own with --dir")) << text;
    }
  }
}

TEST_F(CaptureFolderTest, UsersOwnGroupIsPrivateAGroupOthersShareIsNot) {
  // root's group is root's own on every system these tests run on.
  EXPECT_TRUE(IsPrivateGroup(0, 0));
  EXPECT_FALSE(IsPrivateGroup(0, 65534));
  EXPECT_FALSE(IsPrivateGroup(12345, 0));
}

// A folder removed while the program runs is made again at the next
// capture, as at start, and checked again: one made again open to others is
// refused with the reason.
TEST_F(CaptureFolderTest, FolderRemovedWhileRunningIsMadeAgainAtTheNextCaptureAndCheckedAgain) {
  testing::FakeFiles process;
  const fs::path folder = root_ / "shots";
  const auto reopen = [&] { return OpenCaptureFolder(folder.string(), ::geteuid()); };
  posix::FolderFileSystem files(reopen(), reopen);
  const CaptureDestination captures{CaptureFolderName(folder.string()), "vistrel"};
  fs::remove(folder);
  SaveCapture(Bitmap(PixelFormat{32, {}}), captures, process, files);
  EXPECT_TRUE(fs::exists(folder / "vistrel123456.bmp"));

  fs::remove_all(folder);
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  EXPECT_THROW(SaveCapture(Bitmap(PixelFormat{32, {}}), captures, process, files), UnsafeFolderError);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CaptureFolderTest, MakeFolderSaysWhenAFileStandsInTheWay) {
  const fs::path file = root_ / "file";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  EXPECT_FALSE(MakeFolder((file / "sub").string()));
  EXPECT_TRUE(MakeFolder((root_ / "ok").string()));
}

}  // namespace
}  // namespace vistrel::linux_app
