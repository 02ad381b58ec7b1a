#include "platform/win32/custom_window.h"

#include "platform/win32/module.h"
#include "platform/win32/pending_error.h"
#include "platform/win32/system_error.h"

namespace vistrel::win32 {

void CustomWindow::RegisterWindowClass(const wchar_t* className, UINT style, int backgroundColor,
                                       HICON icon, HICON smallIcon) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExW(ThisModule(), className, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index + 1 stands for that colour's brush; 0 means none.
  windowClass.hbrBackground = backgroundColor < 0 ? nullptr : reinterpret_cast<HBRUSH>(
                                                                  static_cast<INT_PTR>(backgroundColor + 1));
  windowClass.hIcon = icon;
  windowClass.hIconSm = smallIcon;
  windowClass.lpszClassName = className;
  if (!::RegisterClassExW(&windowClass)) ThrowResourceError();
}

void CustomWindow::CreateHandle(DWORD exStyle, const wchar_t* className, const wchar_t* text,
                                DWORD style, const RECT& bounds, HWND parent, UINT id) {
  const HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
  const HWND window =
      ::CreateWindowExW(exStyle, className, text, style, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, parent, menuOrId,
                        ThisModule(), this);
  if (!window) ThrowResourceError();
}

LRESULT CustomWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(Handle(), message, wParam, lParam);
}

LRESULT CALLBACK CustomWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<CustomWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->window_.Reset(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<CustomWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The object lets go of the handle it no longer names.
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_.Release();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return GuardWindowProc([&] { return self->HandleMessage(message, wParam, lParam); },
                                message == WM_NCCREATE ? LRESULT{TRUE} : LRESULT{0});
}

}  // namespace vistrel::win32
