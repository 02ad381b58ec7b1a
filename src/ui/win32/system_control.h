#pragma once

#include <windows.h>

#include "platform/win32/unique_handles.h"
#include "ui/win32/control.h"

namespace vistrel::ui {

// A control whose window is a system class; the object owns that window.
class TSystemControl : public TControl {
 public:
  using TControl::TControl;
  HWND Handle() const override { return window_.Get(); }

 protected:
  void CreateChild(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text);

 private:
  win32::UniqueWindow window_;
};

}  // namespace vistrel::ui
