#include "ui/win32/hot_key.h"

#include <commctrl.h>

#include "platform/win32/pending_error.h"

namespace vistrel::ui {

THotKey::THotKey(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TSystemControl(description, parent, designDpi) {
  CreateChild(HOTKEY_CLASSW, 0, WS_VISIBLE | WS_TABSTOP, L"");
  // The control's own rules replace the modifiers on some systems where ours
  // adds to them, so it gets none and the subclass applies ours.
  ::SendMessageW(Handle(), HKM_SETRULES, 0, 0);
  SetHotKey(description.hotKey);
  ::SetWindowSubclass(Handle(), &FieldProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
}

THotKey::~THotKey() {
  if (Handle()) ::RemoveWindowSubclass(Handle(), &FieldProcedure, 1);
}

TShortCut THotKey::HotKey() const {
  const auto value = static_cast<HotKeyFieldValue>(::SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0) & 0xFFFF);
  return FieldValueToShortCut(value);
}

void THotKey::SetHotKey(TShortCut value) {
  ::SendMessageW(Handle(), HKM_SETHOTKEY, ShortCutToFieldValue(value), 0);
}

LRESULT CALLBACK THotKey::FieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR self) {
  return win32::GuardWindowProc(
      [&]() -> LRESULT {
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        switch (message) {
          case WM_KEYDOWN:
          case WM_SYSKEYDOWN:
          case WM_KEYUP:
          case WM_SYSKEYUP: {
            // The control has taken the key; what it now holds is what was typed.
            const auto& description = reinterpret_cast<THotKey*>(self)->Description();
            const auto typed =
                static_cast<HotKeyFieldValue>(::SendMessageW(window, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
            const HotKeyFieldValue shown =
                ApplyHotKeyRule(typed, description.invalidKeys, description.modifiers);
            if (shown != typed) ::SendMessageW(window, HKM_SETHOTKEY, shown, 0);
            break;
          }
          default:
            break;
        }
        return result;
      },
      LRESULT{0});
}

}  // namespace vistrel::ui
