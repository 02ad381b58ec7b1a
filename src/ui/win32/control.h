#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "support/rect.h"
#include "ui/form_description.h"
#include "ui/form_layout.h"

namespace vistrel::ui {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler bound to its object; the sender is the object it fired for.
using TNotifyEvent = std::function<void(TObject& sender)>;

// One object of a form description with its window. Positions are kept as
// the description stores them and scaled to the window's DPI when laid out.
//
// A control is in its parent's list of children from its construction to its
// destruction, whichever way either ends: a control whose window cannot be
// made leaves the list as its constructor throws, one destroyed before its
// parent leaves it then, and a parent that goes first lets its children know,
// so no list ever names a control that is gone.
class TControl : public TObject {
 public:
  TControl(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  virtual HWND Handle() const = 0;
  const TObjectDescription& Description() const { return description_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }
  std::uint32_t Dpi() const;

  TNotifyEvent OnClick;

  // The bounds in the parent's client (or scrolled content) coordinates at
  // the window's DPI, before the parent aligns them.
  Rect LayoutBounds() const;
  // A width and height set while the program runs: pixels, not scaled.
  void SetSize(std::int32_t width, std::int32_t height);
  std::int32_t Width() const;
  std::int32_t Height() const;

  // Places the children in this control's client area.
  virtual void AlignChildren();
  // This control's children and theirs, placed again after a DPI change.
  void Relayout();

 protected:
  void Place(const Rect& bounds);
  std::vector<Rect> AlignedChildBounds(Size client) const;
  Size ClientSize() const;
  std::int32_t Scale(std::int32_t value) const;
  // The identifier of this control's window among its parent's children,
  // never used twice under one parent.
  UINT ChildId() const { return childId_; }

 private:
  const TObjectDescription& description_;
  TControl* parent_;
  std::int32_t designDpi_;
  std::vector<TControl*> children_;
  UINT childId_ = 0;
  UINT nextChildId_;
  std::optional<Size> runTimeSize_;
};

}  // namespace vistrel::ui
