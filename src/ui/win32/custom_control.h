#pragma once

#include <windows.h>

#include "platform/win32/custom_window.h"
#include "ui/win32/control.h"

namespace vistrel::ui {

// A control whose window is one of the program's own classes. A derived class
// destroys the window first thing in its destructor (DestroyHandle), while the
// object that handles its messages is whole.
class TCustomControl : public TControl, protected win32::CustomWindow {
 public:
  using TControl::TControl;
  HWND Handle() const override { return CustomWindow::Handle(); }

 protected:
  void CreateChild(const wchar_t* className, DWORD exStyle, DWORD style);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vistrel::ui
