#pragma once

#include "ui/win32/system_control.h"

namespace vistrel::ui {

// The system's push button with the description's caption.
class TButton final : public TSystemControl {
 public:
  TButton(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
};

}  // namespace vistrel::ui
