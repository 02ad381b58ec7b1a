// Vistrel: a screenshot on a global hotkey.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_texts.h"
#include "app/command_line.h"
#include "app/win32/application.h"
#include "app/win32/capture_folder.h"
#include "app/win32/command_line.h"
#include "app/win32/program.h"
#include "capture/capture_screen.h"
#include "capture/save_capture.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/file_system.h"
#include "platform/win32/hotkey_platform.h"
#include "platform/win32/png_encoder.h"
#include "platform/win32/screen_platform.h"
#include "platform/win32/text.h"
#include "support/messages.h"

namespace {

using namespace vistrel;

constexpr int kCannotStart = 1;
constexpr int kWrongCommandLine = 2;

// Before the application's window exists: a box of its own, captioned with
// the title the application would have.
int ShowBox(const std::string& title, const std::string& text, UINT icon, int exitCode) {
  ::MessageBoxW(nullptr, win32::Widen(text).c_str(), win32::Widen(title).c_str(), MB_OK | icon);
  return exitCode;
}

// folder: --dir's, when given; the captures go beside the executable
// otherwise.
int Run(win32::Win32ProcessInfo& executable, const win32_app::CaptureFolder* folder,
        const CommandLine& options) {

  win32::ComApartment com;
  TApplication Application(executable);
  win32::Win32HotKeyPlatform hotKeys;
  win32::Win32ScreenPlatform screen;
  win32::Win32FileSystem systemFiles;
  std::optional<win32_app::RemadeFolderFiles> remadeFolderFiles;
  if (folder) remadeFolderFiles.emplace(systemFiles, folder->Path());
  platform::FileSystem& files =
      remadeFolderFiles ? static_cast<platform::FileSystem&>(*remadeFolderFiles) : systemFiles;
  const std::string path = executable.ExecutablePath();
  const CaptureDestination destination{folder ? folder->Name() : win32_app::ExecutableFolderName(path),
                                       CaptureStem(path)};
  win32::Win32Clipboard clipboard;
  win32::PngEncoder png;
  ImageEncoder& encoder =
      options.format == ImageFormat::Png ? static_cast<ImageEncoder&>(png) : DefaultCaptureEncoder();
  // The window list starts from the application's own top-level window.
  ScreenCapturer capturer(screen, executable, files, destination, clipboard,
                          reinterpret_cast<platform::WindowHandle>(Application.Handle()), encoder);
  // Ctrl+F1 at start unless the command line names another: nothing is kept
  // from one run to the next.
  return RunProgram(Application, hotKeys, [&capturer](CaptureView& view) { capturer.CaptureScreen(view); },
                    ui::HotKeyStart{options.hotKey, nullptr});
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    win32::Win32ProcessInfo executable;
    const std::string path = executable.ExecutablePath();
    const std::string name = path.substr(path.find_last_of("\\/:") + 1);
    const std::string title = ApplicationTitle(path);
    const std::vector<std::string> arguments = win32_app::CommandLineArguments();
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    CommandLine options;
    std::optional<win32_app::CaptureFolder> folder;
    try {
      options = ParseCommandLine(views);
      if (!options.help && !options.captureFolder.empty()) {
        folder.emplace(options.captureFolder);
        folder->MakeNow();
      }
    } catch (const UsageError& e) {
      return ShowBox(title, std::string(e.what()) + "\n" + win32_app::HelpHint(name), MB_ICONSTOP,
                     kWrongCommandLine);
    }
    if (options.help) return ShowBox(title, win32_app::UsageText(name), MB_ICONINFORMATION, 0);
    return Run(executable, folder ? &*folder : nullptr, options);
  } catch (...) {
    // Without its own window the application cannot show the usual box.
    ::MessageBoxW(nullptr, win32::Widen(messages::kCannotStart).c_str(), L"Vistrel", MB_OK | MB_ICONSTOP);
    return kCannotStart;
  }
}
