#include "ui/win32/button.h"

#include <commctrl.h>

#include "platform/win32/text.h"

namespace vistrel::ui {

TButton::TButton(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TSystemControl(description, parent, designDpi) {
  CreateChild(WC_BUTTONW, 0, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
              win32::Widen(description.caption).c_str());
}

}  // namespace vistrel::ui
