#pragma once

#include "ui/win32/custom_control.h"

namespace vistrel::ui {

// A raised strip that holds other controls and passes their notifications on
// to the form.
class TPanel final : public TCustomControl {
 public:
  TPanel(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TPanel() override { DestroyHandle(); }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vistrel::ui
