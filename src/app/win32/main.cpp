// Vistrel: a screenshot on a global hotkey.

#include <windows.h>

#include "app/win32/application.h"
#include "app/win32/program.h"
#include "capture/capture_screen.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/file_system.h"
#include "platform/win32/hotkey_platform.h"
#include "platform/win32/screen_platform.h"
#include "platform/win32/text.h"
#include "support/messages.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    vistrel::win32::Win32ProcessInfo process;
    vistrel::TApplication Application(process);
    vistrel::win32::Win32HotKeyPlatform hotKeys;
    vistrel::win32::Win32ScreenPlatform screen;
    vistrel::win32::Win32FileSystem files;
    vistrel::win32::Win32Clipboard clipboard;
    // The window list starts from the application's own top-level window.
    vistrel::ScreenCapturer capturer(
        screen, process, files, clipboard,
        reinterpret_cast<vistrel::platform::WindowHandle>(Application.Handle()));
    return vistrel::RunProgram(Application, hotKeys,
                               [&capturer](vistrel::CaptureView& view) { capturer.CaptureScreen(view); });
  } catch (...) {
    // Without its own window the application cannot show the usual box.
    ::MessageBoxW(nullptr, vistrel::win32::Widen(vistrel::messages::kCannotStart).c_str(), L"Vistrel",
                  MB_OK | MB_ICONSTOP);
    return 1;
  }
}
