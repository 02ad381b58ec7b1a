#include "ui/win32/control.h"

#include <algorithm>

#include "platform/win32/dpi.h"

namespace vistrel::ui {

namespace {

// Child identifiers start above those the dialog manager gives meaning to
// (IDOK, IDCANCEL...), so Enter and Esc never pose as a control.
constexpr UINT kFirstChildId = 0x100;

}  // namespace

TControl::TControl(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : description_(description), parent_(parent), designDpi_(designDpi), nextChildId_(kFirstChildId) {
  if (parent_) {
    parent_->children_.push_back(this);
    childId_ = parent_->nextChildId_++;
  }
}

TControl::~TControl() {
  if (parent_) std::erase(parent_->children_, this);
  for (TControl* child : children_) child->parent_ = nullptr;
}

std::uint32_t TControl::Dpi() const {
  return win32::WindowDpi(Handle() ? Handle() : (parent_ ? parent_->Handle() : nullptr));
}

std::int32_t TControl::Scale(std::int32_t value) const {
  return ScaleToDpi(value, static_cast<std::int32_t>(Dpi()), designDpi_);
}

Rect TControl::LayoutBounds() const {
  Rect bounds = ScaledBounds(description_, static_cast<std::int32_t>(Dpi()), designDpi_);
  if (runTimeSize_) {
    bounds.right = bounds.left + runTimeSize_->width;
    bounds.bottom = bounds.top + runTimeSize_->height;
  }
  return bounds;
}

void TControl::SetSize(std::int32_t width, std::int32_t height) {
  const Size size{std::max(width, 0), std::max(height, 0)};
  // The same size lays out the same: moving windows is slow (under Wine
  // 8 ms for the picture's control), and a capture of the same window sets
  // the same size every time. A change of the parent's size lays it out anew.
  if (runTimeSize_ == size) return;
  runTimeSize_ = size;
  if (parent_) {
    parent_->AlignChildren();
  } else {
    Rect bounds = LayoutBounds();
    Place(bounds);
  }
}

std::int32_t TControl::Width() const {
  RECT r{};
  ::GetWindowRect(Handle(), &r);
  return r.right - r.left;
}

std::int32_t TControl::Height() const {
  RECT r{};
  ::GetWindowRect(Handle(), &r);
  return r.bottom - r.top;
}

Size TControl::ClientSize() const {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  return Size{client.right, client.bottom};
}

std::vector<Rect> TControl::AlignedChildBounds(Size client) const {
  std::vector<AlignedControl> controls;
  controls.reserve(children_.size());
  for (const TControl* child : children_) controls.push_back({child->description_.align, child->LayoutBounds()});
  return AlignControls(controls, client);
}

void TControl::AlignChildren() {
  if (children_.empty()) return;
  const std::vector<Rect> bounds = AlignedChildBounds(ClientSize());
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Place(bounds[i]);
}

void TControl::Relayout() {
  AlignChildren();
  for (TControl* child : children_) child->Relayout();
}

void TControl::Place(const Rect& bounds) {
  ::SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vistrel::ui
