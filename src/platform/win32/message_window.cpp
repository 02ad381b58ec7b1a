#include "platform/win32/message_window.h"

#include "support/errors.h"

namespace vistrel::win32 {

namespace {
constexpr wchar_t kClassName[] = L"VistrelMessageWindow";
}  // namespace

Win32MessageWindow::Win32MessageWindow(platform::MessageHandler handler)
    : handler_(std::move(handler)) {
  try {
    RegisterWindowClass(kClassName, 0, -1);
    CreateHandle(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, RECT{0, 0, 0, 0}, nullptr, 0);
  } catch (const OutOfResourcesError&) {
    // No window: the owner finds a zero handle and decides what that means.
    return;
  }
  created_ = true;
}

platform::WindowHandle Win32MessageWindow::Handle() const {
  return reinterpret_cast<platform::WindowHandle>(Hwnd());
}

LRESULT Win32MessageWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while the window is being made get the default handling:
  // the handler's owner does not know the window's handle yet.
  if (!created_) return CustomWindow::HandleMessage(message, wParam, lParam);
  platform::WindowMessage record{message, wParam, lParam, 0};
  handler_(record);
  return record.result;
}

}  // namespace vistrel::win32
