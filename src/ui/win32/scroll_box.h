#pragma once

#include <windows.h>

#include <vector>

#include "ui/win32/custom_control.h"

namespace vistrel::ui {

// A framed area that scrolls over children larger than its view.
class TScrollBox final : public TCustomControl {
 public:
  TScrollBox(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TScrollBox() override { DestroyHandle(); }

  void AlignChildren() override;
  POINT ScrollPosition() const { return position_; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Scroll(int bar, int request, int wheelDelta = 0);
  void PlaceChildren();

  POINT position_{0, 0};
  bool aligning_ = false;
  std::vector<Rect> content_;  // the children's bounds in unscrolled coordinates
};

}  // namespace vistrel::ui
