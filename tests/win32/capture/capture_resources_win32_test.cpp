// Captures in a row must give back every GDI object and all memory they
// take. Wine's GetGuiResources always answers 0, so live GDI objects are
// counted by how many more the process can still create.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "capture/capture_screen.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/file_system.h"
#include "platform/win32/screen_platform.h"
#include "platform/win32/unique_handles.h"
#include "support/solid_window.h"

namespace vistrel {
namespace {

// How many more GDI objects this process could create now. Each object
// alive elsewhere in the process lowers the figure by one.
int CreatableGdiObjects() {
  std::vector<win32::UniqueRegion> regions;
  regions.reserve(70000);
  while (regions.size() < 70000) {
    win32::UniqueRegion region(::CreateRectRgn(0, 0, 1, 1));
    if (!region) break;
    regions.push_back(std::move(region));
  }
  return static_cast<int>(regions.size());
}

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage;
}

class CountingView final : public CaptureView {
 public:
  void ShowPicture(std::shared_ptr<const Bitmap> picture) override {
    ++shown;
    lastWidth = picture->Width();
  }
  int shown = 0;
  std::int32_t lastWidth = 0;
};

// The same tick at every capture, so every capture takes the same name; the
// test removes each file once written, as a capture never replaces an
// earlier one.
class StoppedClock final : public platform::ProcessInfo {
 public:
  std::string ExecutablePath() override { return "vistrel-resource-test.exe"; }
  std::uint32_t TickCount() override { return 1; }
};

TEST(CaptureResources, TwoHundredCapturesLeaveGdiObjectsAndMemoryFlat) {
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  StoppedClock process;
  const CaptureDestination destination{temp, "vistrel-resource-test"};
  win32::Win32ScreenPlatform screen;
  win32::Win32FileSystem files;
  win32::UniqueWindow application(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0,
                                                    nullptr, nullptr, nullptr, nullptr));
  // Every capture is offered on the clipboard, which lets the last one go.
  win32::Win32Clipboard clipboard;
  ScreenCapturer capturer(screen, process, files, destination, clipboard,
                          reinterpret_cast<platform::WindowHandle>(application.Get()));
  CountingView view;
  // Something in front to capture, so every capture makes a real picture.
  const auto foreground = testing::ShowSolidWindow({100, 100, 700, 500});

  const std::string capture = destination.folder + "vistrel-resource-test1.bmp";
  const auto captureAndRemove = [&] {
    capturer.CaptureScreen(view);
    EXPECT_TRUE(::DeleteFileA(capture.c_str())) << "no capture file";
  };
  // The first captures make the pictures that later ones reuse.
  for (int i = 0; i < 3; ++i) captureAndRemove();
  const int creatableBefore = CreatableGdiObjects();
  const SIZE_T bytesBefore = PrivateBytes();
  for (int i = 0; i < 200; ++i) captureAndRemove();
  const int creatableAfter = CreatableGdiObjects();
  const SIZE_T bytesAfter = PrivateBytes();

  EXPECT_EQ(view.shown, 203);
  EXPECT_EQ(view.lastWidth, 600);
  EXPECT_GT(creatableBefore, 1000);
  EXPECT_EQ(creatableAfter, creatableBefore);
  // One leaked desktop picture alone would be megabytes.
  EXPECT_LT(bytesAfter, bytesBefore + 1024 * 1024) << bytesBefore << " -> " << bytesAfter;
}

}  // namespace
}  // namespace vistrel
