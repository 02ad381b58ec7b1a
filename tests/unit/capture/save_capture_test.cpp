#include "capture/save_capture.h"

#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "graphics/bmp_writer.h"

namespace vistrel {
namespace {

TEST(CaptureFileName, ReplacesTheLastExtensionOfTheLastElementWithTheTick) {
  struct Case { const char* path; std::uint32_t tick; const char* name; };
  for (const Case c : {
           Case{"C:\\Tools\\Cap.exe", 123456, "C:\\Tools\\Cap123456.bmp"},
           Case{"C:\\Tools\\Cap.exe", 0, "C:\\Tools\\Cap0.bmp"},
           Case{"C:\\Tools\\Cap.exe", 4294967295u, "C:\\Tools\\Cap4294967295.bmp"},
           Case{"C:\\Tools\\Cap", 123456, "C:\\Tools\\Cap123456.bmp"},
           Case{"C:\\My.Tools\\Cap", 123456, "C:\\My.Tools\\Cap123456.bmp"},
           Case{"C:\\Tools\\Cap.old.exe", 123456, "C:\\Tools\\Cap.old123456.bmp"},
           Case{"C:Cap", 1, "C:Cap1.bmp"},
           Case{"Cap.exe", 1, "Cap1.bmp"},
           Case{"C:\\写真.フォルダ\\キャプチャ", 42, "C:\\写真.フォルダ\\キャプチャ42.bmp"},
           Case{"C:\\ツール\\表示.exe", 42, "C:\\ツール\\表示42.bmp"},
           Case{"/home/u/Pictures/vistrel", 42, "/home/u/Pictures/vistrel42.bmp"},
           Case{"/home/u.v/Pictures/vistrel", 42, "/home/u.v/Pictures/vistrel42.bmp"},
           Case{"/opt/x/vistrel.bin", 42, "/opt/x/vistrel42.bmp"},
       }) {
    EXPECT_EQ(CaptureFileName(c.path, c.tick), c.name) << c.path;
  }
}

TEST(SaveCapture, ReplacesAnExistingFileOfTheSameName) {
  testing::FakeFiles files;
  files.files["C:\\Tools\\Cap123456.bmp"] = {1, 2, 3};
  Bitmap picture(PixelFormat{24, {}});
  picture.SetSize(3, 2);
  SaveCapture(picture, files, files);
  EXPECT_EQ(files.files.at("C:\\Tools\\Cap123456.bmp"), EncodeBmp(picture));
}

TEST(SaveCapture, PictureOfNoSizeGivesAZeroByteFile) {
  testing::FakeFiles files;
  SaveCapture(Bitmap(PixelFormat{32, {}}), files, files);
  ASSERT_EQ(files.files.count("C:\\Tools\\Cap123456.bmp"), 1u);
  EXPECT_TRUE(files.files.at("C:\\Tools\\Cap123456.bmp").empty());
}

}  // namespace
}  // namespace vistrel
