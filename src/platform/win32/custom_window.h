#pragma once

#include <windows.h>

#include "platform/win32/unique_handles.h"

namespace vistrel::win32 {

// A window of one of the program's own classes whose messages go to a C++
// object. The object must outlive its window: a class that owns one destroys
// it first thing in its destructor (DestroyHandle), while the object is whole.
class CustomWindow {
 public:
  CustomWindow() = default;
  virtual ~CustomWindow() = default;
  CustomWindow(const CustomWindow&) = delete;
  CustomWindow& operator=(const CustomWindow&) = delete;

  HWND Handle() const { return window_.Get(); }

 protected:
  // Registers the class on first use. The procedure is shared by every class.
  static void RegisterWindowClass(const wchar_t* className, UINT style, int backgroundColor,
                                  HICON icon = nullptr, HICON smallIcon = nullptr);
  // Creates the window with this object as its handler from WM_NCCREATE on.
  void CreateHandle(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                    const RECT& bounds, HWND parent, UINT id);
  void DestroyHandle() { window_.Reset(); }

  // Exceptions may leave it: the procedure keeps them for the message loop.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Set from WM_NCCREATE on, so messages sent during creation see it; let go
  // at WM_NCDESTROY, also when a parent window takes its children along.
  UniqueWindow window_;
};

}  // namespace vistrel::win32
