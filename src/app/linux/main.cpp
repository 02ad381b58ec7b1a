// Vistrel on Linux: a screenshot on a global hotkey, on X11, GNOME on Wayland
// or KDE Plasma on Wayland, with a Qt window.

#include <QDBusConnection>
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
#include "app/linux/gnome_accelerator.h"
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
#include "platform/gnome/clipboard.h"
#include "platform/gnome/companion.h"
#include "platform/gnome/companion_start.h"
#include "platform/gnome/companion_texts.h"
#include "platform/gnome/extension_watch.h"
#include "platform/gnome/hotkey_platform.h"
#include "platform/gnome/press_signal.h"
#include "platform/gnome/screen_platform.h"
#include "platform/kwin/companion_script.h"
#include "platform/kwin/hotkey_platform.h"
#include "platform/kwin/press_receiver.h"
#include "platform/kwin/screen_platform.h"
#include "platform/libdeflate/png_encoder.h"
#include "platform/posix/file_system.h"
#include "platform/posix/process_info.h"
#include "platform/wayland/data_control_clipboard.h"
#include "platform/x11/display.h"
#include "platform/x11/hotkey_platform.h"
#include "platform/x11/override_redirect_windows.h"
#include "platform/x11/screen_platform.h"
#include "support/path_parts.h"
#include "ui/hotkey_binding.h"
#include "ui/qt/guarded.h"
#include "ui/qt/key_table.h"
#include "ui/qt/qt_clipboard.h"

namespace {

using namespace vistrel;

constexpr int kCannotStart = 1;
constexpr int kWrongCommandLine = 2;

std::string_view ProgramName(const char* argv0) { return LeafOf(argv0 ? argv0 : "vistrel"); }

// What both sessions share: the capture folder, the application object and
// the way the program ends.
struct Common {
  std::string_view name;
  const linux_app::CommandLine& options;
  std::string folderPath;
  posix::PosixProcessInfo& process;
  posix::FolderFileSystem& files;
  std::string stem;
  linux_app::TApplication& Application;
};

ImageEncoder& CaptureEncoder(const linux_app::CommandLine& options, libdeflate::PngEncoder& png) {
  return options.format == ImageFormat::Png ? static_cast<ImageEncoder&>(png) : DefaultCaptureEncoder();
}

// A desktop's part that cannot be had at start, called while its error is
// handled: said on stderr, for a terminal, and in the error box; then the
// program ends.
int CannotStart(const Common& common, const std::exception& error) {
  std::cerr << common.name << ": " << ErrorBoxText(error.what()) << '\n';
  common.Application.HandleException(std::current_exception());
  return kCannotStart;
}

// The combination chosen with the field is kept for the next run; the
// command line's wins over it. A file that cannot be read or written is a
// warning: the hotkey works for this run all the same.
int RunWindow(const Common& common, platform::HotKeyPlatform& hotKeys, ScreenCapturer& capturer) {
  const std::string_view name = common.name;
  linux_app::SettingsHotKeyMemory memory(
      linux_app::SettingsFile(linux_app::SystemEnvironment()),
      [name](const std::string& warning) { std::cerr << name << ": warning: " << warning << '\n'; });
  return linux_app::RunProgram(common.Application, hotKeys,
                               [&capturer](CaptureView& view) { capturer.CaptureScreen(view); },
                               ui::HotKeyStart{common.options.hotKey, &memory});
}

int RunOnX11(const Common& common, x11::Display& display) {
  linux_app::EndOnLostServer();
  x11::X11HotKeyPlatform hotKeys(display);
  x11::X11ScreenPlatform screen(display);
  linux_app::XEventPump pump(display, hotKeys);
  ui::QtClipboard clipboard;
  libdeflate::PngEncoder png;
  ScreenCapturer capturer(screen, common.process, common.files,
                          {linux_app::CaptureFolderName(common.folderPath), common.stem}, clipboard, screen.Root(),
                          CaptureEncoder(common.options, png));
  return RunWindow(common, hotKeys, capturer);
}

// GNOME on Wayland: the shell's companion extension holds the hotkeys, lists
// the windows, renders the pictures and holds the clipboard. A companion
// that cannot be had is said in the error box (and on stderr, for a
// terminal), and the program ends.
int RunOnGnome(const Common& common) {
  std::optional<gnome::Companion> companion;
  try {
    companion.emplace(QDBusConnection::sessionBus());
    gnome::StartCompanion(*companion, [&common](const std::string& text) {
      std::cerr << common.name << ": " << text << '\n';
    });
  } catch (const std::exception& e) {
    return CannotStart(common, e);
  }
  gnome::GnomeHotKeyPlatform hotKeys(*companion, linux_app::KeySymName);
  // Presses come from Qt's loop, as the X11 event pump hands them on: errors
  // of the capture they start go to the error box.
  const gnome::PressSignal presses(*companion, [&hotKeys](std::uint32_t grab, const std::string& token) {
    ui::Guarded([&] { hotKeys.Deliver(grab, token); });
  });
  // Its grabs go with the extension: said once, in the error box. On again,
  // it holds none of ours until they are grabbed anew.
  const gnome::ExtensionWatch watch(
      *companion, [] { ui::Guarded([] { throw Error(gnome::kExtensionTurnedOff); }); },
      [&hotKeys, &common] {
        ui::Guarded([&] {
          try {
            if (hotKeys.GrabAgain() > 0) std::cerr << common.name << ": " << gnome::kHotKeyTakenBack << '\n';
          } catch (const platform::HotKeysLost& lost) {
            throw Error(ui::LostHotKeysText(lost));
          }
        });
      });
  gnome::GnomeScreenPlatform screen(*companion);
  libdeflate::PngEncoder png;
  // The clipboard always gets PNG: the shell offers one type only.
  gnome::GnomeClipboard clipboard(*companion, png);
  ScreenCapturer capturer(screen, common.process, common.files,
                          {linux_app::CaptureFolderName(common.folderPath), common.stem}, clipboard, 0,
                          CaptureEncoder(common.options, png));
  return RunWindow(common, hotKeys, capturer);
}

// KDE Plasma on Wayland: the program's KWin script, loaded for as long as
// the program runs, reads the screen at each press of the hotkey
// kglobalaccel holds and sends the reading over the bus; KWin's ScreenShot2
// gives the picture. What cannot be had at start is said in the error box
// (and on stderr, for a terminal), and the program ends, with nothing left
// loaded into KWin.
int RunOnKde(const Common& common) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Plasma gives every program Xwayland's DISPLAY: the X11 programs' menus
  // come from there, as KWin lists them to no script. No Xwayland is no
  // error: the capture then has KWin's windows alone.
  std::optional<x11::OverrideRedirectWindows> xwaylandPopups;
  try {
    if (std::getenv("DISPLAY")) xwaylandPopups.emplace(x11::Display());
  } catch (const Error&) {
  }
  kwin::KWinScreenPlatform screen(bus, common.process.ExecutablePath(),
                                  xwaylandPopups ? &*xwaylandPopups : nullptr);
  std::optional<kwin::KWinHotKeyPlatform> hotKeys;
  std::optional<kwin::PressReceiver> presses;
  std::optional<kwin::LoadedCompanionScript> script;
  libdeflate::PngEncoder png;
  // Wayland gives the clipboard to a program only through an input event its
  // own window got, and at a press the window in front is another's: the
  // picture goes through the compositor's data control instead.
  std::optional<wayland::DataControlClipboard> clipboard;
  try {
    const std::string scriptPath = kwin::CompanionScriptPath(common.process.ExecutablePath());
    hotKeys.emplace(bus, ui::QtKeyOfVirtualKey);
    // Presses come from Qt's loop, as the X11 event pump hands them on:
    // errors of the capture they start go to the error box.
    presses.emplace(bus, [&screen, &hotKeys](const std::string& reading) {
      ui::Guarded([&] {
        screen.KeepReading(reading);
        hotKeys->Deliver();
      });
    });
    script.emplace(bus, scriptPath);
    clipboard.emplace(png);
  } catch (const std::exception& e) {
    return CannotStart(common, e);
  }
  ScreenCapturer capturer(screen, common.process, common.files,
                          {linux_app::CaptureFolderName(common.folderPath), common.stem}, *clipboard, 0,
                          CaptureEncoder(common.options, png));
  return RunWindow(common, *hotKeys, capturer);
}

int Run(const char* argv0, const linux_app::CommandLine& options) {
  const std::string_view name = ProgramName(argv0);
  // From here on SIGTERM, SIGINT and SIGHUP wait in the pipe until the loop ends the
  // program as closing its window does.
  linux_app::QuitSignals quitSignals;
  const linux_app::SessionKind session = linux_app::ClassifySession(
      std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_CURRENT_DESKTOP"));
  if (session == linux_app::SessionKind::NoDisplay || session == linux_app::SessionKind::OtherWayland) {
    std::cerr << name << ": " << linux_app::NoSessionMessage(session) << '\n';
    return kCannotStart;
  }
  const bool onGnome = session == linux_app::SessionKind::GnomeWayland;
  const bool onKde = session == linux_app::SessionKind::KdeWayland;
  const bool onWayland = onGnome || onKde;
  if (onWayland && !linux_app::ReachesWaylandDisplay(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"))) {
    std::cerr << name << ": " << linux_app::UnreachableWaylandMessage(std::getenv("WAYLAND_DISPLAY")) << '\n';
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

  // On X11 the program's own connection: hotkeys and captures. Qt opens
  // another for the window.
  std::optional<x11::Display> display;
  if (!onWayland) {
    try {
      display.emplace();
    } catch (const std::exception& e) {
      std::cerr << name << ": " << ErrorBoxText(e.what()) << '\n';
      return kCannotStart;
    }
    if (linux_app::IsXwayland(*display)) std::cerr << name << ": " << linux_app::kXwaylandWarning << '\n';
  }
  // The window must be on the display the captures are made of, whatever Qt
  // would choose by itself.
  ::setenv("QT_QPA_PLATFORM", onWayland ? "wayland" : "xcb", 1);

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
  QSocketNotifier quitNotifier(quitSignals.ReadFd(), QSocketNotifier::Read);
  QObject::connect(&quitNotifier, &QSocketNotifier::activated, &quitNotifier, [&] {
    if (quitSignals.Take()) Application.Terminate();
  });

  const Common common{name, options, folderPath, process, files, stem, Application};
  if (onGnome) return RunOnGnome(common);
  if (onKde) return RunOnKde(common);
  return RunOnX11(common, *display);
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
