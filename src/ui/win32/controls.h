#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "graphics/bitmap.h"
#include "platform/win32/unique_handles.h"
#include "support/rect.h"
#include "platform/win32/custom_window.h"
#include "ui/form_description.h"
#include "ui/form_layout.h"
#include "ui/hotkey_binding.h"
#include "ui/shortcut.h"

namespace vistrel::ui {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler bound to its object; the sender is the object it fired for.
using TNotifyEvent = std::function<void(TObject& sender)>;

// One object of a form description with its window. Positions are kept as
// the description stores them and scaled to the window's DPI when laid out.
class TControl : public TObject {
 public:
  TControl(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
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

 private:
  const TObjectDescription& description_;
  TControl* parent_;
  std::int32_t designDpi_;
  std::vector<TControl*> children_;
  std::optional<Size> runTimeSize_;
};

// A control whose window is one of the program's own classes.
class TCustomControl : public TControl, protected win32::CustomWindow {
 public:
  using TControl::TControl;
  HWND Handle() const override { return CustomWindow::Handle(); }

 protected:
  void CreateChild(const wchar_t* className, DWORD exStyle, DWORD style);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A control whose window is a system class; the object owns that window.
class TSystemControl : public TControl {
 public:
  using TControl::TControl;
  HWND Handle() const override { return window_.Get(); }

 protected:
  void CreateChild(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text);

 private:
  win32::UniqueWindow window_;
};

// A raised strip that holds other controls and passes their notifications on
// to the form.
class TPanel final : public TCustomControl {
 public:
  TPanel(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TPanel() override { DestroyHandle(); }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TButton final : public TSystemControl {
 public:
  TButton(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
};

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

// Shows its picture unscaled at its top-left corner; the rest of the control
// shows the form's face colour.
class TImage final : public TCustomControl {
 public:
  TImage(const TObjectDescription& description, TControl* parent, std::int32_t designDpi);
  ~TImage() override { DestroyHandle(); }

  const Bitmap& Picture() const { return picture_; }
  // A copy of source, at its size and in its format, then drawn again.
  void AssignPicture(const Bitmap& source);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc, const RECT& area) const;

  Bitmap picture_;
};

}  // namespace vistrel::ui
