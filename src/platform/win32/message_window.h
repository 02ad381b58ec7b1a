#pragma once

#include <windows.h>

#include "platform/hotkey_platform.h"
#include "platform/win32/custom_window.h"

namespace vistrel::win32 {

// A hidden pop-up tool window of zero size whose every message goes to one
// handler. The handler's exceptions are kept for the message loop.
class Win32MessageWindow final : public platform::MessageWindow, private CustomWindow {
 public:
  explicit Win32MessageWindow(platform::MessageHandler handler);
  ~Win32MessageWindow() override { DestroyHandle(); }
  platform::WindowHandle Handle() const override;
  HWND Hwnd() const { return CustomWindow::Handle(); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  platform::MessageHandler handler_;
  bool created_ = false;
};

}  // namespace vistrel::win32
