#include "ui/win32/scroll_box.h"

#include <algorithm>

namespace vistrel::ui {

TScrollBox::TScrollBox(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TCustomControl(description, parent, designDpi) {
  RegisterWindowClass(L"TScrollBox", 0, COLOR_BTNFACE);
  CreateChild(L"TScrollBox", WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT,
              WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

void TScrollBox::AlignChildren() {
  // Showing or hiding a bar resizes the client area, which sends WM_SIZE and
  // comes back here; the outer call finishes the job.
  if (aligning_) return;
  aligning_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{aligning_};

  // A bar that appears narrows the view, which may call for the other bar:
  // a few passes settle it.
  for (int pass = 0; pass < 3; ++pass) {
    const Size view = ClientSize();
    content_ = AlignedChildBounds(view);
    Size extent;
    for (const Rect& r : content_) {
      extent.width = std::max(extent.width, r.right);
      extent.height = std::max(extent.height, r.bottom);
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(extent.width, 1) - 1;
    info.nPage = static_cast<UINT>(view.width);
    info.nPos = position_.x;
    ::SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    info.nMax = std::max(extent.height, 1) - 1;
    info.nPage = static_cast<UINT>(view.height);
    info.nPos = position_.y;
    ::SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    if (ClientSize() == view) break;
  }
  // The system has clamped the positions to what the new ranges allow.
  position_.x = ::GetScrollPos(Handle(), SB_HORZ);
  position_.y = ::GetScrollPos(Handle(), SB_VERT);
  PlaceChildren();
}

void TScrollBox::PlaceChildren() {
  const auto& children = Children();
  for (std::size_t i = 0; i < children.size() && i < content_.size(); ++i) {
    Rect r = content_[i];
    r.left -= position_.x;
    r.right -= position_.x;
    r.top -= position_.y;
    r.bottom -= position_.y;
    ::SetWindowPos(children[i]->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TScrollBox::Scroll(int bar, int request, int wheelDelta) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(Handle(), bar, &info);
  const int line = Scale(8);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    case -1: position -= wheelDelta * 3 * line / WHEEL_DELTA; break;  // the mouse wheel
    default: return;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(Handle(), bar, &info, TRUE);
  const int clamped = ::GetScrollPos(Handle(), bar);
  LONG& current = bar == SB_HORZ ? position_.x : position_.y;
  if (clamped == current) return;
  current = clamped;
  PlaceChildren();
}

LRESULT TScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      Scroll(SB_VERT, -1, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_MOUSEHWHEEL:
      Scroll(SB_HORZ, -1, -GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    default:
      return TCustomControl::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::ui
