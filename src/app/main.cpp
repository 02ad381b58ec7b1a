// Vistrel: a screenshot on a global hotkey.

#include <windows.h>

#include "app/application.h"
#include "app/program.h"
#include "platform/win32/hotkey_platform.h"

namespace {

// The capture a hotkey press runs, showing its picture in the main window.
vistrel::CaptureProcedure MakeCapture(vistrel::TApplication&) {
  return [](vistrel::CaptureView&) {};  // the screen capture is wired here once it lands
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    vistrel::TApplication Application;
    vistrel::win32::Win32HotKeyPlatform hotKeys;
    return vistrel::RunProgram(Application, hotKeys, MakeCapture(Application));
  } catch (...) {
    // Without its own window the application cannot show the usual box.
    ::MessageBoxW(nullptr, L"Vistrel cannot start.", L"Vistrel", MB_OK | MB_ICONSTOP);
    return 1;
  }
}
