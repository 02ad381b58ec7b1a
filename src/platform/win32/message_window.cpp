#include "platform/win32/message_window.h"

#include "platform/win32/pending_error.h"

namespace vistrel::win32 {

namespace {

constexpr wchar_t kClassName[] = L"VistrelMessageWindow";

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

void RegisterClassOnce() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = kClassName;
    return ::RegisterClassExW(&windowClass);
  }();
  (void)atom;
}

}  // namespace

Win32MessageWindow::Win32MessageWindow(platform::MessageHandler handler)
    : handler_(std::move(handler)) {
  RegisterClassOnce();
  window_.Reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, ThisModule(), nullptr));
  if (window_) {
    // Messages sent during creation go to DefWindowProc; ours start here.
    ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  }
}

platform::WindowHandle Win32MessageWindow::Handle() const {
  return reinterpret_cast<platform::WindowHandle>(window_.Get());
}

LRESULT CALLBACK Win32MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* self = reinterpret_cast<Win32MessageWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || message == WM_NCDESTROY) {
    if (self) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return GuardWindowProc(
      [&]() -> LRESULT {
        platform::WindowMessage record{message, wParam, lParam, 0};
        self->handler_(record);
        return record.result;
      },
      LRESULT{0});
}

}  // namespace vistrel::win32
