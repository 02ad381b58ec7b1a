#include "platform/win32/hotkey_platform.h"

#include <windows.h>

#include "platform/win32/message_window.h"

namespace vistrel::win32 {

namespace {
HWND ToHwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

std::unique_ptr<platform::MessageWindow> Win32HotKeyPlatform::CreateMessageWindow(
    platform::MessageHandler handler) {
  return std::make_unique<Win32MessageWindow>(std::move(handler));
}

std::intptr_t Win32HotKeyPlatform::DefaultWindowProc(platform::WindowHandle window,
                                                     const platform::WindowMessage& message) {
  return ::DefWindowProcW(ToHwnd(window), message.message, message.wParam, message.lParam);
}

bool Win32HotKeyPlatform::RegisterHotKey(platform::WindowHandle window, std::int32_t id,
                                         std::uint32_t modifiers, std::uint32_t key) {
  return ::RegisterHotKey(ToHwnd(window), id, modifiers, key) != FALSE;
}

void Win32HotKeyPlatform::UnregisterHotKey(platform::WindowHandle window, std::int32_t id) {
  ::UnregisterHotKey(ToHwnd(window), id);
}

}  // namespace vistrel::win32
