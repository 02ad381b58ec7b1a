#include "ui/win32/panel.h"

#include "platform/win32/unique_handles.h"

namespace vistrel::ui {

TPanel::TPanel(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TCustomControl(description, parent, designDpi) {
  RegisterWindowClass(L"TPanel", CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE);
  CreateChild(L"TPanel", WS_EX_CONTROLPARENT, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

LRESULT TPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const win32::PaintDc dc(Handle());
      RECT client;
      ::GetClientRect(Handle(), &client);
      ::DrawEdge(dc.Get(), &client, BDR_RAISEDINNER, BF_RECT);
      return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // The form owns the handlers of the controls on the panel.
      return ::SendMessageW(::GetParent(Handle()), message, wParam, lParam);
    default:
      return TCustomControl::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::ui
