#include "support/solid_window.h"

#include <chrono>

#include "platform/win32/module.h"
#include "support/message_pump.h"

namespace vistrel::testing {

namespace {

LRESULT CALLBACK SolidWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    win32::UniqueBrush brush(::CreateSolidBrush(kPaint));
    ::FillRect(dc, &paint.rcPaint, brush.Get());
    ::EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_SETCURSOR) {
    // A cursor of this process: Wine draws only those into a capture.
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

win32::UniqueWindow ShowSolidWindow(RECT where) {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SolidWindowProc;
    windowClass.hInstance = win32::ThisModule();
    windowClass.lpszClassName = L"VistrelSolidTestWindow";
    return ::RegisterClassExW(&windowClass);
  }();
  (void)atom;
  win32::UniqueWindow window(::CreateWindowExW(
      WS_EX_TOPMOST, L"VistrelSolidTestWindow", L"", WS_POPUP | WS_VISIBLE, where.left, where.top,
      where.right - where.left, where.bottom - where.top, nullptr, nullptr,
      win32::ThisModule(), nullptr));
  ::SetForegroundWindow(window.Get());
  ::UpdateWindow(window.Get());
  PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(300));
  return window;
}

}  // namespace vistrel::testing
