// Capture files through the real file calls, what Win32FileSystem does
// beyond what every system's does (tests/contract/file_system_contract_test.cpp):
// temporary names planted or taken, the file no other program can hold,
// paths past the old limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "capture/save_capture.h"
#include "graphics/bmp_writer.h"
#include "platform/win32/file_system.h"
#include "platform/win32/long_path.h"
#include "platform/win32/text.h"
#include "support/errors.h"
#include "support/import_patch.h"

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

void WriteAll(const std::wstring& path, std::string_view text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// path as the file system is given it: its folder and its name.
platform::FileName FileNameOf(const std::wstring& path) {
  const std::string whole = win32::Narrow(path);
  const std::size_t separator = whole.find_last_of('\\') + 1;
  return {whole.substr(0, separator), whole.substr(separator)};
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

TEST_F(Win32FilesTest, FilesPlantedUnderTheTemporaryNamesAreLeftUntouchedAndTheCaptureIsSaved) {
  const std::wstring path = folder + L"\\Cap5.bmp";
  // A hard link to another file under the first temporary name, as someone
  // who can write to the folder could plant it, and a plain file under the
  // second: writing through either would change what they hold.
  const std::wstring victim = folder + L"\\victim.txt";
  WriteAll(victim, "secret");
  ASSERT_TRUE(::CreateHardLinkW(win32::TemporaryPath(path, 0).c_str(), victim.c_str(), nullptr));
  WriteAll(win32::TemporaryPath(path, 1), "planted");

  auto file = files.CreateBeside(FileNameOf(path));
  WriteBmp(Picture(), *file);
  EXPECT_TRUE(file->CommitAs("Cap5.bmp"));

  EXPECT_EQ(ReadAll(path), EncodeBmp(Picture()));
  EXPECT_EQ(ReadAll(victim), Bytes("secret"));
  EXPECT_EQ(ReadAll(win32::TemporaryPath(path, 0)), Bytes("secret"));
  EXPECT_EQ(ReadAll(win32::TemporaryPath(path, 1)), Bytes("planted"));
  EXPECT_EQ(Sorted(Listing(folder)), Sorted({L"Cap5.bmp", L"victim.txt", NameOf(win32::TemporaryPath(path, 0)),
                                             NameOf(win32::TemporaryPath(path, 1))}));
}

TEST_F(Win32FilesTest, EveryTemporaryNameTakenGivesTheCreateErrorAndTouchesNone) {
  const std::wstring path = folder + L"\\Cap6.bmp";
  for (unsigned attempt = 0; attempt < win32::kTemporaryPathAttempts; ++attempt) {
    WriteAll(win32::TemporaryPath(path, attempt), "planted");
  }
  EXPECT_THROW(files.CreateBeside(FileNameOf(path)), FileCreateError);
  for (unsigned attempt = 0; attempt < win32::kTemporaryPathAttempts; ++attempt) {
    EXPECT_EQ(ReadAll(win32::TemporaryPath(path, attempt)), Bytes("planted")) << attempt;
  }
  EXPECT_EQ(Listing(folder).size(), win32::kTemporaryPathAttempts);
}

// The clock at a tick the test sets.
struct SetTick final : platform::ProcessInfo {
  std::string ExecutablePath() override { return "C:\\Tools\\Cap.exe"; }
  std::uint32_t TickCount() override { return tick; }
  std::uint32_t tick = 4242;
};

// Antivirus, the search indexer and sync clients open a file as soon as it
// is closed, without sharing it. The temporary file is never closed before it
// stands under its name, so none of them can hold it: nothing can refuse the
// move or the removal of a failed save.
TEST_F(Win32FilesTest, TemporaryFileIsOursAloneUntilItStandsUnderItsName) {
  const std::wstring path = folder + L"\\Cap11.bmp";
  WriteAll(folder + L"\\Cap12.bmp", "planted");
  const auto othersOpen = [](const std::wstring& name) {
    HANDLE other = ::CreateFileW(name.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    const DWORD error = ::GetLastError();
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    return other != INVALID_HANDLE_VALUE ? DWORD{0} : error;
  };
  const std::wstring temporary = win32::TemporaryPath(folder + L"\\Cap12.bmp", 0);
  {
    auto file = files.CreateBeside(FileNameOf(folder + L"\\Cap12.bmp"));
    WriteBmp(Picture(), *file);
    EXPECT_EQ(othersOpen(temporary), DWORD{ERROR_SHARING_VIOLATION});
    EXPECT_FALSE(file->CommitAs("Cap12.bmp"));
    EXPECT_EQ(othersOpen(temporary), DWORD{ERROR_SHARING_VIOLATION});
    EXPECT_TRUE(file->CommitAs("Cap11.bmp"));
  }
  EXPECT_EQ(ReadAll(path), EncodeBmp(Picture()));
  {
    auto failed = files.CreateBeside(FileNameOf(path));
    WriteBmp(Picture(), *failed);
    EXPECT_EQ(othersOpen(win32::TemporaryPath(path, 0)), DWORD{ERROR_SHARING_VIOLATION});
  }
  EXPECT_EQ(Sorted(Listing(folder)), Sorted({L"Cap11.bmp", L"Cap12.bmp"}));
}

// A program that opens every new file in the folder at once and holds it,
// briefly or for seconds: each capture lands under its name, whole, and no
// temporary file is left, a failed save's neither.
TEST_F(Win32FilesTest, ProgramOpeningEveryNewFileAtOnceNeitherLosesACaptureNorKeepsATemporaryFile) {
  SetTick process;
  const CaptureDestination destination{win32::Narrow(folder) + "\\", "Cap"};
  for (const DWORD holdMilliseconds : {300u, 5000u}) {
    SCOPED_TRACE(holdMilliseconds);
    const std::wstring name = L"Cap" + std::to_wstring(100 + holdMilliseconds) + L".bmp";
    std::atomic<bool> stop = false;
    std::atomic<bool> heldCapture = false;
    std::vector<std::wstring> held;  // the scanner's own until it is joined
    std::thread scanner([&] {
      std::vector<std::wstring> seen;
      while (!stop) {
        for (const std::wstring& entry : Listing(folder)) {
          if (std::find(seen.begin(), seen.end(), entry) != seen.end()) continue;
          HANDLE file = ::CreateFileW((folder + L"\\" + entry).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
          if (file == INVALID_HANDLE_VALUE) continue;
          seen.push_back(entry);
          held.push_back(entry);
          heldCapture = heldCapture || entry == name;
          ::Sleep(holdMilliseconds);
          ::CloseHandle(file);
        }
      }
    });
    process.tick = 100 + holdMilliseconds;
    SaveCapture(Picture(), destination, process, files);
    {
      auto failed = files.CreateBeside(FileNameOf(folder + L"\\Failed.bmp"));
      WriteBmp(Picture(), *failed);
    }
    // Until the scanner has had the capture in its hands.
    for (int i = 0; i < 200 && !heldCapture; ++i) ::Sleep(10);
    stop = true;
    scanner.join();
    EXPECT_EQ(ReadAll(folder + L"\\" + name), EncodeBmp(Picture()));
    EXPECT_EQ(held, std::vector<std::wstring>{name}) << "it held a temporary file";
    EXPECT_EQ(Listing(folder), std::vector<std::wstring>{name});
    ::DeleteFileW((folder + L"\\" + name).c_str());
  }
}

// What the stand-in for FlushFileBuffers saw and does.
struct FlushWatch {
  std::wstring finalPath;  // whether something stands here at each flush
  int flushes = 0;
  bool nameStoodAtAFlush = false;
  bool fail = false;
  BOOL(WINAPI* real)(HANDLE) = nullptr;
};
FlushWatch flushWatch;

BOOL WINAPI WatchedFlush(HANDLE file) {
  ++flushWatch.flushes;
  if (::GetFileAttributesW(flushWatch.finalPath.c_str()) != INVALID_FILE_ATTRIBUTES)
    flushWatch.nameStoodAtAFlush = true;
  if (flushWatch.fail) {
    ::SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return flushWatch.real(file);
}

// The bytes reach the disk before the name points at them: the file is
// flushed once, while nothing stands under its name yet, and a flush that
// reports a lost write (a network share, a stick pulled out) fails the save
// with no name given and nothing left.
TEST_F(Win32FilesTest, FileIsFlushedBeforeItHasItsNameAndAFailedFlushLeavesNothing) {
  const testing::ImportPatch patch("kernel32.dll", "FlushFileBuffers", reinterpret_cast<void*>(&WatchedFlush));
  ASSERT_TRUE(patch.Patched()) << "this program does not import FlushFileBuffers";
  flushWatch = FlushWatch{folder + L"\\Cap13.bmp", 0, false, false, patch.Original<BOOL WINAPI(HANDLE)>()};
  {
    auto file = files.CreateBeside(FileNameOf(folder + L"\\Cap13.bmp"));
    WriteBmp(Picture(), *file);
    WriteAll(folder + L"\\Cap14.bmp", "planted");
    EXPECT_FALSE(file->CommitAs("Cap14.bmp"));
    EXPECT_TRUE(file->CommitAs("Cap13.bmp"));
  }
  EXPECT_EQ(flushWatch.flushes, 1) << "flushed once, before the first name it tried";
  EXPECT_FALSE(flushWatch.nameStoodAtAFlush);
  EXPECT_EQ(ReadAll(folder + L"\\Cap13.bmp"), EncodeBmp(Picture()));

  flushWatch = FlushWatch{folder + L"\\Cap15.bmp", 0, false, true, patch.Original<BOOL WINAPI(HANDLE)>()};
  {
    auto file = files.CreateBeside(FileNameOf(folder + L"\\Cap15.bmp"));
    WriteBmp(Picture(), *file);
    EXPECT_THROW(file->CommitAs("Cap15.bmp"), StreamWriteError);
  }
  EXPECT_EQ(flushWatch.flushes, 1);
  EXPECT_EQ(Sorted(Listing(folder)), Sorted({L"Cap13.bmp", L"Cap14.bmp"}));
}

TEST_F(Win32FilesTest, SavesIntoAFolderPastTheOldPathLimit) {
  std::wstring deep = folder;
  while (deep.size() <= MAX_PATH) {
    deep += L"\\a folder with a long name, to pass the old limit";
    ASSERT_TRUE(::CreateDirectoryW(win32::ExtendedLengthPath(deep).c_str(), nullptr));
  }
  const std::wstring path = deep + L"\\Cap8.bmp";
  auto file = files.CreateBeside(FileNameOf(path));
  WriteBmp(Picture(), *file);
  EXPECT_TRUE(file->CommitAs("Cap8.bmp"));
  EXPECT_EQ(ReadAll(win32::ExtendedLengthPath(path)), EncodeBmp(Picture()));
  EXPECT_EQ(Listing(win32::ExtendedLengthPath(deep)), std::vector<std::wstring>{L"Cap8.bmp"});

  ::DeleteFileW(win32::ExtendedLengthPath(path).c_str());
  while (deep.size() > folder.size()) {
    ::RemoveDirectoryW(win32::ExtendedLengthPath(deep).c_str());
    deep.resize(deep.find_last_of(L'\\'));
  }
}

TEST(ExtendedLengthPath, OnlyLongPathsTakeTheExtendedForm) {
  const std::wstring tail(300, L'x');
  struct Case {
    std::wstring path;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"C:\\Tools\\Cap123.bmp", L"C:\\Tools\\Cap123.bmp"},
      {L"C:\\Tools\\" + tail, L"\\\\?\\C:\\Tools\\" + tail},
      {L"\\\\server\\share\\" + tail, L"\\\\?\\UNC\\server\\share\\" + tail},
      {L"\\\\?\\C:\\Tools\\" + tail, L"\\\\?\\C:\\Tools\\" + tail},
      // The extended form takes no "..", nor "/" as a separator.
      {L"C:/Tools/Old/../" + tail, L"\\\\?\\C:\\Tools\\" + tail},
  };
  for (const Case& c : cases) EXPECT_EQ(win32::ExtendedLengthPath(c.path), c.expected) << win32::Narrow(c.path);
}

// The two ways a system call says its buffer was too small: it cuts the text
// and gives the buffer's size (GetModuleFileNameW), or writes nothing and
// gives the size it needs, terminator included (GetFullPathNameW).
TEST(GrowingText, ReadsATextLongerThanTheFirstBufferWhicheverWayTheCallSaysSo) {
  const std::wstring whole = L"C:\\" + std::wstring(40000, L'x');
  const auto cutting = [&](wchar_t* buffer, std::size_t size) -> std::size_t {
    const std::size_t copied = std::min(size - 1, whole.size());
    whole.copy(buffer, copied);
    buffer[copied] = L'\0';
    return copied == whole.size() ? copied : size;
  };
  const auto sizing = [&](wchar_t* buffer, std::size_t size) -> std::size_t {
    if (size <= whole.size()) return whole.size() + 1;
    whole.copy(buffer, whole.size());
    buffer[whole.size()] = L'\0';
    return whole.size();
  };
  EXPECT_EQ(win32::GrowingText(cutting), whole);
  EXPECT_EQ(win32::GrowingText(sizing), whole);
  EXPECT_EQ(win32::GrowingText([](wchar_t*, std::size_t) -> std::size_t { return 0; }), L"");
}

TEST(Win32ProcessInfo, ExecutablePathIsThisProgramsAndGivesTheCaptureStem) {
  win32::Win32ProcessInfo process;
  const std::string path = process.ExecutablePath();
  EXPECT_NE(path.find("\\vistrel_win32_capture_tests.exe"), std::string::npos) << path;
  EXPECT_EQ(CaptureStem(path), "vistrel_win32_capture_tests");
}

}  // namespace
}  // namespace vistrel
