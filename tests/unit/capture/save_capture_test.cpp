#include "capture/save_capture.h"

#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "graphics/bmp_writer.h"
#include "support/errors.h"

namespace vistrel {
namespace {

TEST(CaptureFileName, IsTheStemAndTheTickInTheFolder) {
  struct Case { const char* folder; const char* stem; std::uint32_t tick; const char* name; };
  for (const Case c : {
           Case{"C:\\Tools\\", "Cap", 123456, "C:\\Tools\\Cap123456.bmp"},
           Case{"C:\\Tools\\", "Cap", 0, "C:\\Tools\\Cap0.bmp"},
           Case{"C:\\Tools\\", "Cap", 4294967295u, "C:\\Tools\\Cap4294967295.bmp"},
           Case{"C:\\My.Tools\\", "Cap", 123456, "C:\\My.Tools\\Cap123456.bmp"},
           Case{"C:\\Tools\\", "Cap.old", 123456, "C:\\Tools\\Cap.old123456.bmp"},
           Case{"C:", "Cap", 1, "C:Cap1.bmp"},
           Case{"", "Cap", 1, "Cap1.bmp"},
           Case{"C:\\写真.フォルダ\\", "キャプチャ", 42, "C:\\写真.フォルダ\\キャプチャ42.bmp"},
           Case{"/home/u/Pictures/", "vistrel", 42, "/home/u/Pictures/vistrel42.bmp"},
           Case{"/home/u.v/Pictures/", "vistrel", 42, "/home/u.v/Pictures/vistrel42.bmp"},
           Case{"/", "vistrel", 42, "/vistrel42.bmp"},
       }) {
    const platform::FileName name = CaptureFileName({c.folder, c.stem}, c.tick);
    EXPECT_EQ(name.folder, c.folder) << c.name;
    EXPECT_EQ(name.Whole(), c.name);
  }
}

// The executable's file name less its last extension; folders with dots in
// them and names without an extension keep theirs whole.
TEST(CaptureStem, IsTheExecutablesFileNameWithoutItsExtension) {
  struct Case { const char* executable; const char* stem; };
  for (const Case c : {
           Case{"C:\\Tools\\Cap.exe", "Cap"},
           Case{"C:\\Tools\\Cap", "Cap"},
           Case{"C:\\My.Tools\\Cap", "Cap"},
           Case{"C:\\Tools\\Cap.old.exe", "Cap.old"},
           Case{"C:Cap", "Cap"},
           Case{"Cap.exe", "Cap"},
           Case{"C:\\写真.フォルダ\\キャプチャ", "キャプチャ"},
           Case{"C:\\ツール\\表示.exe", "表示"},
           Case{"/home/u.v/bin/vistrel", "vistrel"},
           Case{"/opt/x/vistrel.bin", "vistrel"},
       }) {
    EXPECT_EQ(CaptureStem(c.executable), c.stem) << c.executable;
  }
}

TEST(NumberedCaptureName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(NumberedCaptureName("Cap123456.bmp", 2), "Cap123456-2.bmp");
  EXPECT_EQ(NumberedCaptureName("vistrel0.bmp", 100), "vistrel0-100.bmp");
  EXPECT_EQ(NumberedCaptureName("Cap.old123456.png", 2), "Cap.old123456-2.png");
}

// Earlier files under the names a capture could take, as an earlier system
// start or a wrapped tick leaves them: each stays as it was, and the capture
// takes the first free name.
// What the names CaptureFileName and NumberedCaptureName make are told from
// every other name: a cleaner keyed on it never takes another program's file.
TEST(IsCaptureFileName, AcceptsTheNamesCapturesTakeAndNothingElse) {
  for (const char* taken : {"vistrel123456.bmp", "vistrel0.png", "vistrel123456-2.bmp", "vistrel4294967295-100.png"})
    EXPECT_TRUE(IsCaptureFileName(taken, "vistrel")) << taken;
  for (const char* folder : {"/a/", "C:\\x.y\\", ""}) {
    EXPECT_TRUE(IsCaptureFileName(NumberedCaptureName(CaptureFileName({folder, "Cap"}, 7).leaf, 3), "Cap"));
    EXPECT_TRUE(IsCaptureFileName(CaptureFileName({folder, "Cap"}, 7, "png").leaf, "Cap"));
  }
  for (const char* other : {"vistrel.bmp", "vistrel123456.bmp.bak", "vistrel123456.jpg", "vistrel12a.bmp",
                            "vistrel123456-.bmp", "vistrel123456-2-3.bmp", "xvistrel1.bmp", "Vistrel1.bmp",
                            "vistrel1.BMP", "vistrel-1.bmp", ""})
    EXPECT_FALSE(IsCaptureFileName(other, "vistrel")) << other;
}

TEST(SaveCapture, KeepsEveryEarlierFileAndTakesTheFirstFreeName) {
  const std::string usual = "C:\\Tools\\Cap123456.bmp";
  struct Case {
    std::vector<std::string> taken;
    std::string saved;
  };
  for (const Case& c : std::vector<Case>{
           {{}, usual},
           {{usual}, "C:\\Tools\\Cap123456-2.bmp"},
           {{usual, "C:\\Tools\\Cap123456-2.bmp"}, "C:\\Tools\\Cap123456-3.bmp"},
           // A free usual name is used even when numbered ones are taken.
           {{"C:\\Tools\\Cap123456-2.bmp"}, usual},
       }) {
    testing::FakeFiles files;
    for (const auto& name : c.taken) files.files[name] = {1, 2, 3};
    Bitmap picture(PixelFormat{24, {}});
    picture.SetSize(3, 2);
    SaveCapture(picture, files.destination, files, files);
    EXPECT_EQ(files.files.at(c.saved), EncodeBmp(picture)) << c.saved;
    for (const auto& name : c.taken) EXPECT_EQ(files.files.at(name), (std::vector<std::uint8_t>{1, 2, 3})) << name;
    EXPECT_EQ(files.files.size(), c.taken.size() + 1);
  }
}

TEST(CaptureFileName, TakesTheChosenFormatsExtension) {
  EXPECT_EQ(CaptureFileName({"C:\\Tools\\", "Cap"}, 123456, "png").Whole(), "C:\\Tools\\Cap123456.png");
  EXPECT_EQ(CaptureFileName({"/home/u/Pictures/", "vistrel"}, 7, "png").Whole(), "/home/u/Pictures/vistrel7.png");
}

// Another format's encoder: its own extension and bytes (the picture's
// width, then its height, as one byte each), written in two pieces.
class TwoPieceEncoder final : public ImageEncoder {
 public:
  std::string_view Extension() const override { return "png"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override {
    const std::uint8_t width = std::uint8_t(bitmap.Width()), height = std::uint8_t(bitmap.Height());
    sink.Write(&width, 1);
    sink.Write(&height, 1);
  }
};

TEST(SaveCapture, WritesWithTheChosenEncoderUnderItsExtension) {
  testing::FakeFiles files;
  TwoPieceEncoder png;
  Bitmap picture(PixelFormat{24, {}});
  picture.SetSize(3, 2);
  SaveCapture(picture, files.destination, files, files, png);
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files.at("C:\\Tools\\Cap123456.png"), (std::vector<std::uint8_t>{3, 2}));
}

TEST(SaveCapture, AnEncoderStoppedByAFullDiskLeavesNoFile) {
  testing::FakeFiles files;
  files.diskSpace = 1;
  TwoPieceEncoder png;
  Bitmap picture(PixelFormat{24, {}});
  picture.SetSize(3, 2);
  EXPECT_THROW(SaveCapture(picture, files.destination, files, files, png), StreamWriteError);
  EXPECT_TRUE(files.files.empty());
}

TEST(SaveCapture, EveryNameTakenGivesTheCreateErrorNamingTheUsualName) {
  testing::FakeFiles files;
  const std::string usual = "C:\\Tools\\Cap123456.bmp";
  files.files[usual] = {1};
  for (unsigned number = 2; number <= kLastCaptureNumber; ++number)
    files.files["C:\\Tools\\" + NumberedCaptureName("Cap123456.bmp", number)] = {1};
  try {
    SaveCapture(Bitmap(PixelFormat{32, {}}), files.destination, files, files);
    FAIL() << "saved with every name taken";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(std::string(error.what()), FileCreateError(usual).what());
  }
  EXPECT_EQ(files.files.size(), kLastCaptureNumber);
  for (const auto& [name, bytes] : files.files) EXPECT_EQ(bytes, std::vector<std::uint8_t>{1}) << name;
}

TEST(SaveCapture, PictureOfNoSizeGivesAZeroByteFile) {
  testing::FakeFiles files;
  SaveCapture(Bitmap(PixelFormat{32, {}}), files.destination, files, files);
  ASSERT_EQ(files.files.count("C:\\Tools\\Cap123456.bmp"), 1u);
  EXPECT_TRUE(files.files.at("C:\\Tools\\Cap123456.bmp").empty());
}

}  // namespace
}  // namespace vistrel
