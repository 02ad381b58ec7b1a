// Vistrel on Linux: a screenshot on a global hotkey, on X11 with a Qt window.

#include <QSocketNotifier>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "app/app_texts.h"
#include "app/linux/application.h"
#include "app/linux/capture_folder.h"
#include "app/linux/command_line.h"
#include "app/linux/hotkey_memory.h"
#include "app/linux/lost_server.h"
#include "app/linux/pictures_folder.h"
#include "app/linux/program.h"
#include "app/linux/quit_signals.h"
#include "app/linux/session.h"
#include "app/linux/standard_streams.h"
#include "app/linux/system_environment.h"
#include "app/linux/x_event_pump.h"
#include "capture/capture_screen.h"
#include "capture/save_capture.h"
#include "platform/libdeflate/png_encoder.h"
#include "platform/posix/file_system.h"
#include "platform/posix/process_info.h"
#include "platform/x11/display.h"
#include "platform/x11/hotkey_platform.h"
#include "platform/x11/screen_platform.h"
#include "ui/qt/qt_clipboard.h"

namespace {

using namespace vistrel;

constexpr int kCannotStart = 1;
constexpr int kWrongCommandLine = 2;

std::string_view ProgramName(const char* argv0) {
  const std::string_view path = argv0 ? argv0 : "vistrel";
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int Run(const char* argv0, const linux_app::CommandLine& options) {
  const std::string_view name = ProgramName(argv0);
  // From here on SIGTERM, SIGINT and SIGHUP wait in the pipe until the loop ends the
  // program as closing its window does.
  linux_app::QuitSignals quitSignals;
  const linux_app::SessionKind session =
      linux_app::ClassifySession(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (session == linux_app::SessionKind::NoDisplay || session == linux_app::SessionKind::WaylandOnly) {
    std::cerr << name << ": " << linux_app::NoSessionMessage(session) << '\n';
    return kCannotStart;
  }

  // The folder before the display: a folder that must not be used ends the
  // program whatever the display does.
  const std::string folderPath = !options.captureFolder.empty()
                                     ? options.captureFolder
                                     : linux_app::PicturesFolder(linux_app::SystemEnvironment());
  std::optional<posix::OpenFolder> folder;
  try {
    folder.emplace(linux_app::OpenCaptureFolder(folderPath, ::geteuid()));
  } catch (const linux_app::UnsafeFolderError& e) {
    std::cerr << name << ": " << e.what() << '\n';
    return kCannotStart;
  }
  if (!folder->IsOpen())
    std::cerr << name << ": warning: cannot create the capture folder " << folderPath << '\n';

  // The program's own connection: hotkeys and captures. Qt opens another for
  // the window.
  std::optional<x11::Display> display;
  try {
    display.emplace();
  } catch (const std::exception& e) {
    std::cerr << name << ": " << ErrorBoxText(e.what()) << '\n';
    return kCannotStart;
  }
  if (session == linux_app::SessionKind::Xwayland || linux_app::IsXwayland(*display))
    std::cerr << name << ": " << linux_app::kXwaylandWarning << '\n';
  // The window must be an X11 window whatever Qt would choose by itself.
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  posix::PosixProcessInfo process;
  // What saves of an earlier run, killed half-way, left where files cannot
  // be made without a name.
  const std::string stem = CaptureStem(process.ExecutablePath());
  posix::RemoveAbandonedTemporaries(*folder, ::geteuid(),
                                    [&stem](std::string_view leaf) { return IsCaptureFileName(leaf, stem); });
  // A folder removed while the program runs is made again at the next
  // capture, under the same checks as at start.
  posix::FolderFileSystem files(std::move(*folder),
                                [&folderPath] { return linux_app::OpenCaptureFolder(folderPath, ::geteuid()); });

  linux_app::TApplication Application(argv0, process.ExecutablePath());
  linux_app::EndOnLostServer();
  QSocketNotifier quitNotifier(quitSignals.ReadFd(), QSocketNotifier::Read);
  QObject::connect(&quitNotifier, &QSocketNotifier::activated, &quitNotifier, [&] {
    if (quitSignals.Take()) Application.Terminate();
  });

  x11::X11HotKeyPlatform hotKeys(*display);
  x11::X11ScreenPlatform screen(*display);
  linux_app::XEventPump pump(*display, hotKeys);
  ui::QtClipboard clipboard;
  libdeflate::PngEncoder png;
  ImageEncoder& encoder = options.format == ImageFormat::Png ? static_cast<ImageEncoder&>(png)
                                                             : DefaultCaptureEncoder();
  ScreenCapturer capturer(screen, process, files, {linux_app::CaptureFolderName(folderPath), stem}, clipboard,
                          screen.Root(), encoder);
  // The combination chosen with the field is kept for the next run; the
  // command line's wins over it. A file that cannot be read or written is a
  // warning: the hotkey works for this run all the same.
  linux_app::SettingsHotKeyMemory memory(
      linux_app::SettingsFile(linux_app::SystemEnvironment()),
      [name](const std::string& warning) { std::cerr << name << ": warning: " << warning << '\n'; });
  return linux_app::RunProgram(Application, hotKeys,
                               [&capturer](CaptureView& view) { capturer.CaptureScreen(view); },
                               ui::HotKeyStart{options.hotKey, &memory});
}

}  // namespace

int main(int argc, char** argv) {
  vistrel::linux_app::OpenStandardStreams();
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const std::string_view name = ProgramName(argc > 0 ? argv[0] : nullptr);
  vistrel::linux_app::CommandLine options;
  try {
    options = vistrel::linux_app::ParseCommandLine(arguments);
  } catch (const vistrel::linux_app::UsageError& e) {
    std::cerr << name << ": " << e.what() << "\nTry '" << name << " --help'.\n";
    return kWrongCommandLine;
  }
  if (options.help) {
    std::cout << vistrel::linux_app::UsageText(name);
    return 0;
  }
  try {
    return Run(argc > 0 ? argv[0] : "vistrel", options);
  } catch (const std::exception& e) {
    // Before the window (or after it): no box to show it in.
    std::cerr << name << ": " << vistrel::ErrorBoxText(e.what()) << '\n';
    return kCannotStart;
  }
}
