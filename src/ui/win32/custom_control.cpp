#include "ui/win32/custom_control.h"

namespace vistrel::ui {

void TCustomControl::CreateChild(const wchar_t* className, DWORD exStyle, DWORD style) {
  const Rect bounds = LayoutBounds();
  CreateHandle(exStyle, className, L"", style | WS_CHILD, RECT{bounds.left, bounds.top, bounds.right, bounds.bottom},
               Parent()->Handle(), ChildId());
}

LRESULT TCustomControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED) AlignChildren();
  return CustomWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace vistrel::ui
