#pragma once

#include <windows.h>

#include "platform/hotkey_platform.h"
#include "platform/win32/unique_handles.h"

namespace vistrel::win32 {

// A hidden pop-up tool window of zero size whose every message goes to one
// handler. The handler's exceptions are kept for the message loop.
class Win32MessageWindow final : public platform::MessageWindow {
 public:
  explicit Win32MessageWindow(platform::MessageHandler handler);
  platform::WindowHandle Handle() const override;
  HWND Hwnd() const { return window_.Get(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  platform::MessageHandler handler_;
  UniqueWindow window_;
};

}  // namespace vistrel::win32
