// Capture files through the real file calls: names outside the ANSI code
// page, replacing, and failures that leave no partial file behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/save_capture.h"
#include "graphics/bmp_writer.h"
#include "platform/win32/file_system.h"
#include "platform/win32/text.h"
#include "support/errors.h"

namespace vistrel {
namespace {

std::vector<std::uint8_t> ReadAll(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  std::uint8_t chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  ::CloseHandle(file);
  return bytes;
}

// The names in a folder, to see that no temporary file is left.
std::vector<std::wstring> Listing(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"vistrel 写真 " + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  }
  void TearDown() override {
    for (const auto& name : Listing(folder)) ::DeleteFileW((folder + L"\\" + name).c_str());
    ::RemoveDirectoryW(folder.c_str());
  }

  Bitmap Picture() {
    Bitmap picture(PixelFormat{24, {}});
    picture.SetSize(3, 2);
    picture.SetPixel(1, 1, 0x123456);
    return picture;
  }

  std::wstring folder;
  win32::Win32FileSystem files;
};

TEST_F(Win32FilesTest, WritesAndReplacesUnderANameOutsideTheAnsiCodePage) {
  const std::wstring path = folder + L"\\キャプチャ123.bmp";
  const std::string name = win32::Narrow(path);
  for (int round = 0; round < 2; ++round) {
    auto file = files.CreateReplacing(name);
    const auto bytes = EncodeBmp(Picture());
    WriteBmp(Picture(), *file);
    file->Commit();
    EXPECT_EQ(ReadAll(path), bytes);
  }
  EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"キャプチャ123.bmp"});
}

TEST_F(Win32FilesTest, FolderThatDoesNotExistGivesTheCreateErrorWithTheName) {
  const std::string name = win32::Narrow(folder + L"\\missing\\Cap1.bmp");
  try {
    files.CreateReplacing(name);
    FAIL() << "no error";
  } catch (const FileCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "ファイル " + name + " を作成できません");
  }
}

TEST_F(Win32FilesTest, SaveThatFailsHalfWayKeepsTheEarlierFileAndLeavesNoOther) {
  const std::wstring path = folder + L"\\Cap7.bmp";
  const std::string name = win32::Narrow(path);
  {
    auto file = files.CreateReplacing(name);
    const std::uint8_t earlier[] = {'o', 'l', 'd'};
    file->Write(earlier, sizeof earlier);
    file->Commit();
  }
  {
    auto file = files.CreateReplacing(name);
    const std::uint8_t part[] = {'B', 'M'};
    file->Write(part, sizeof part);
    // Destroyed without Commit, as when a write error leaves SaveCapture.
  }
  EXPECT_EQ(ReadAll(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Cap7.bmp"});
}

TEST_F(Win32FilesTest, FinalNameHeldOpenWithoutSharingGivesTheCreateError) {
  const std::wstring path = folder + L"\\Cap9.bmp";
  HANDLE holder = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  auto file = files.CreateReplacing(win32::Narrow(path));
  EXPECT_THROW(file->Commit(), FileCreateError);
  ::CloseHandle(holder);
  file.reset();
  EXPECT_EQ(Listing(folder), std::vector<std::wstring>{L"Cap9.bmp"});
}

TEST(Win32ProcessInfo, ExecutablePathIsThisProgramsAndNamesTheCaptureFile) {
  win32::Win32ProcessInfo process;
  const std::string path = process.ExecutablePath();
  EXPECT_NE(path.find("vistrel_win32_capture_tests.exe"), std::string::npos) << path;
  const std::string name = CaptureFileName(path, 42);
  EXPECT_EQ(name, path.substr(0, path.size() - 4) + "42.bmp");
}

}  // namespace
}  // namespace vistrel
