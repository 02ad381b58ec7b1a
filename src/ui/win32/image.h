#pragma once

#include <windows.h>

#include <memory>

#include "graphics/bitmap.h"
#include "ui/win32/custom_control.h"

namespace vistrel::ui {

// Shows its picture unscaled at its top-left corner; the rest of the control
// shows the form's face colour.
class TImage final : public TCustomControl {
 public:
  TImage(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TImage() override { DestroyHandle(); }

  const Bitmap& Picture() const;
  // Keeps source (nobody changes it while it is shown) and has the control
  // painted again when the message loop next gets to it.
  void AssignPicture(std::shared_ptr<const Bitmap> source);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc, const RECT& area) const;

  std::shared_ptr<const Bitmap> picture_;
};

}  // namespace vistrel::ui
