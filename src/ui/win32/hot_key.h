#pragma once

#include <windows.h>

#include "ui/hotkey_binding.h"
#include "ui/shortcut.h"
#include "ui/win32/system_control.h"

namespace vistrel::ui {

// The system's hot-key entry field with the form's rule for what is typed.
class THotKey final : public TSystemControl, public HotKeyField {
 public:
  THotKey(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~THotKey() override;

  // The field's combination; the extended-key mark is not carried over and an
  // empty field gives 0.
  TShortCut HotKey() const override;
  void SetHotKey(TShortCut value) override;

 private:
  static LRESULT CALLBACK FieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
};

}  // namespace vistrel::ui
