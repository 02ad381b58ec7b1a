#include "ui/win32/system_control.h"

#include "platform/win32/module.h"
#include "platform/win32/system_error.h"

namespace vistrel::ui {

void TSystemControl::CreateChild(const wchar_t* className, DWORD exStyle, DWORD style,
                                 const wchar_t* text) {
  const Rect bounds = LayoutBounds();
  window_.Reset(::CreateWindowExW(exStyle, className, text, style | WS_CHILD, bounds.left, bounds.top,
                                  bounds.Width(), bounds.Height(), Parent()->Handle(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ChildId())),
                                  win32::ThisModule(), nullptr));
  if (!window_) win32::ThrowResourceError();
}

}  // namespace vistrel::ui
