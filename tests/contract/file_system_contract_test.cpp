// What every system's FileSystem keeps to, run against the real file system
// of each: the native tree's FolderFileSystem, and Win32FileSystem under
// Wine. Each test program gives its folder through MakeFolderUnderTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/save_capture.h"
#include "file_system_contract.h"
#include "graphics/bmp_writer.h"
#include "support/errors.h"

namespace vistrel::contract {
namespace {

class FileSystemContract : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeFolderUnderTest(); }

  platform::FileName NameOf(const std::string& leaf) const { return {folder_->Folder(), leaf}; }

  std::unique_ptr<platform::OutputFile> Create(const std::string& leaf) {
    return folder_->Files().CreateBeside(NameOf(leaf));
  }

  static void WriteText(platform::OutputFile& file, const std::string& text) {
    file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

  void Save(const std::string& leaf, const std::string& text) {
    auto file = Create(leaf);
    WriteText(*file, text);
    ASSERT_TRUE(file->CommitAs(leaf)) << leaf;
  }

  std::unique_ptr<FolderUnderTest> folder_;
};

// Bytes written every way a file takes them: small pieces gathered, pieces
// longer than a block, and runs, many more than one system call takes, of
// every size from none up.
std::string WriteEveryWay(platform::OutputFile& file) {
  std::string expected;
  const auto write = [&](const std::string& text) {
    file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    expected += text;
  };
  write("head");
  std::vector<std::vector<std::uint8_t>> pieces;
  for (std::size_t i = 0; i < 3000; ++i) pieces.emplace_back(i % 37, std::uint8_t(i));
  std::vector<ByteRun> runs;
  for (const auto& piece : pieces) {
    runs.push_back({piece.data(), piece.size()});
    expected.append(piece.begin(), piece.end());
  }
  file.WriteRuns(runs.data(), runs.size());
  std::string large(300000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 % 251);
  write(large);
  for (int i = 0; i < 100; ++i) write("row " + std::to_string(i) + ";");
  write("tail");
  return expected;
}

// Nothing stands under the name until the file is committed (the file being
// written may have a temporary name of its own); then it is there whole (the
// bytes reach the disk before the name does), names outside the ANSI code
// page included, and no temporary file is left.
TEST_F(FileSystemContract, CommittedFileStandsUnderItsNameWholeAndAlone) {
  std::set<std::string> saved;
  for (const std::string leaf : {"Cap1.bmp", "キャプチャ123.bmp"}) {
    auto file = Create(leaf);
    const std::string expected = WriteEveryWay(*file);
    EXPECT_EQ(folder_->Describe(leaf), "nothing") << leaf << ": there before it was committed";
    EXPECT_TRUE(file->CommitAs(leaf)) << leaf;
    file.reset();
    saved.insert(leaf);
    EXPECT_EQ(folder_->Contents(leaf), expected) << leaf;
    EXPECT_EQ(folder_->Entries(), saved) << leaf;
  }
}

// Whatever holds the name stays exactly as it was (a link is not followed,
// a file held open is not written through), and the file takes the next
// name it is given.
TEST_F(FileSystemContract, TakenNameIsLeftAsItWasAndTheFileTakesTheNextName) {
  std::vector<FolderUnderTest::Occupant> occupants = {
      {"an earlier capture", [&](const std::string& leaf) {
         Save(leaf, "earlier picture");
         return std::set<std::string>{};
       }},
      {"another program's file", [&](const std::string& leaf) {
         folder_->WriteFile(leaf, "another program's");
         return std::set<std::string>{};
       }},
  };
  for (auto& occupant : folder_->Occupants()) occupants.push_back(std::move(occupant));
  std::set<std::string> expected;
  int number = 20;
  for (const auto& occupant : occupants) {
    SCOPED_TRACE(occupant.what);
    const std::string taken = "キャプチャ" + std::to_string(number++) + ".bmp";
    const std::string next = NumberedCaptureName(taken, 2);
    const std::set<std::string> extra = occupant.plant(taken);
    expected.insert(extra.begin(), extra.end());
    const std::string before = folder_->Describe(taken);
    auto file = Create(taken);
    WriteText(*file, "picture");
    EXPECT_FALSE(file->CommitAs(taken));
    EXPECT_TRUE(file->CommitAs(next));
    file.reset();
    EXPECT_EQ(folder_->Describe(taken), before);
    EXPECT_EQ(folder_->Contents(next), "picture");
    expected.insert({taken, next});
    EXPECT_EQ(folder_->Entries(), expected);
  }
  folder_->ReleaseOccupants();
}

// The whole save: a planted file under the capture's name stays, the
// capture lands as -2, in the folder the name gives.
TEST_F(FileSystemContract, CaptureBesideAFileOfItsNameLandsAsDash2) {
  class FixedTick final : public platform::ProcessInfo {
   public:
    std::string ExecutablePath() override { return "Cap"; }
    std::uint32_t TickCount() override { return 4242; }
  } tick;
  folder_->WriteFile("Cap4242.bmp", "planted");
  Bitmap picture(PixelFormat{24, {}});
  picture.SetSize(3, 2);
  picture.SetPixel(1, 1, 0x123456);
  SaveCapture(picture, {folder_->Folder(), "Cap"}, tick, folder_->Files());
  EXPECT_EQ(folder_->Contents("Cap4242.bmp"), "planted");
  const std::vector<std::uint8_t> bmp = EncodeBmp(picture);
  EXPECT_EQ(folder_->Contents("Cap4242-2.bmp"), std::string(bmp.begin(), bmp.end()));
  EXPECT_EQ(folder_->Entries(), (std::set<std::string>{"Cap4242.bmp", "Cap4242-2.bmp"}));
}

// A save given up (an encoder's error, every name taken) drops its file
// without committing it: nothing of it is left, the earlier file under its
// name stays.
TEST_F(FileSystemContract, FileDroppedWithoutCommitLeavesNothingAndTheEarlierFileStays) {
  Save("Cap7.bmp", "old");
  for (const std::size_t size : {std::size_t{2}, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    auto file = Create("Cap7.bmp");
    WriteText(*file, std::string(size, 'x'));
    if (size > 2) {
      EXPECT_FALSE(file->CommitAs("Cap7.bmp")) << "every name taken";
    }
  }
  EXPECT_EQ(folder_->Entries(), std::set<std::string>{"Cap7.bmp"});
  EXPECT_EQ(folder_->Contents("Cap7.bmp"), "old");
}

// A full disk: the write or the commit raises the stream error, and nothing
// of the file is left.
TEST_F(FileSystemContract, WriteThatFailsGivesTheStreamWriteErrorAndLeavesNothing) {
  Save("Cap8.bmp", "earlier picture");
  const std::vector<std::uint8_t> picture(300000, 0x42);
  const ByteRun halves[] = {{picture.data(), 150000}, {picture.data() + 150000, 150000}};
  {
    const std::shared_ptr<void> limit = folder_->LimitWrites(100000);
    for (const bool inRuns : {false, true}) {
      SCOPED_TRACE(inRuns ? "in runs" : "in one write");
      auto file = Create("Cap8.bmp");
      EXPECT_THROW(
          {
            if (inRuns) {
              file->WriteRuns(halves, 2);
            } else {
              file->Write(picture.data(), picture.size());
            }
            file->CommitAs("Cap8-2.bmp");
          },
          StreamWriteError);
    }
  }
  EXPECT_EQ(folder_->Entries(), std::set<std::string>{"Cap8.bmp"});
  EXPECT_EQ(folder_->Contents("Cap8.bmp"), "earlier picture");
}

// The error box names the whole file, folder and name, in the words the
// program has always used.
TEST_F(FileSystemContract, MissingFolderGivesTheCreateErrorNamingTheWholeFile) {
  const char separator = folder_->Folder().back();
  const std::string missing = folder_->Folder() + "no such folder" + separator;
  const auto files = folder_->FilesInMissingFolder(missing);
  try {
    files->CreateBeside({missing, "Cap4.bmp"});
    FAIL() << "created a file in a missing folder";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "ファイル " + missing + "Cap4.bmp を作成できません");
  }
  EXPECT_TRUE(folder_->Entries().empty());
}

}  // namespace
}  // namespace vistrel::contract
