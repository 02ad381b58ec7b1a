#include "ui/win32/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/dib_section.h"
#include "platform/win32/pending_error.h"
#include "platform/win32/system_error.h"
#include "platform/win32/text.h"

namespace vistrel::ui {

namespace {

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Child identifiers start above those the dialog manager gives meaning to
// (IDOK, IDCANCEL...), so Enter and Esc never pose as a control.
constexpr UINT kFirstChildId = 0x100;

}  // namespace

// --- TControl ---------------------------------------------------------------

TControl::TControl(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : description_(description), parent_(parent), designDpi_(designDpi) {
  if (parent_) parent_->children_.push_back(this);
}

std::uint32_t TControl::Dpi() const {
  const HWND window = Handle() ? Handle() : (parent_ ? parent_->Handle() : nullptr);
  const UINT dpi = window ? ::GetDpiForWindow(window) : 0;
  return dpi ? dpi : ::GetDpiForSystem();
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
  runTimeSize_ = Size{std::max(width, 0), std::max(height, 0)};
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

// --- window creation --------------------------------------------------------

void TCustomControl::CreateChild(const wchar_t* className, DWORD exStyle, DWORD style) {
  const UINT id = kFirstChildId + static_cast<UINT>(Parent()->Children().size() - 1);
  CreateHandle(exStyle, className, L"", style | WS_CHILD, ToRect(LayoutBounds()), Parent()->Handle(), id);
}

LRESULT TCustomControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED) AlignChildren();
  return CustomWindow::HandleMessage(message, wParam, lParam);
}

void TSystemControl::CreateChild(const wchar_t* className, DWORD exStyle, DWORD style,
                                 const wchar_t* text) {
  const UINT id = kFirstChildId + static_cast<UINT>(Parent()->Children().size() - 1);
  const Rect bounds = LayoutBounds();
  window_.Reset(::CreateWindowExW(exStyle, className, text, style | WS_CHILD, bounds.left, bounds.top,
                                  bounds.Width(), bounds.Height(), Parent()->Handle(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ThisModule(),
                                  nullptr));
  if (!window_) win32::ThrowResourceError();
}

// --- TPanel -----------------------------------------------------------------

TPanel::TPanel(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TCustomControl(description, parent, designDpi) {
  RegisterWindowClass(L"TPanel", CS_HREDRAW | CS_VREDRAW, COLOR_BTNFACE);
  CreateChild(L"TPanel", WS_EX_CONTROLPARENT, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

LRESULT TPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      const win32::PaintDc dc(Handle());
      RECT client;
      ::GetClientRect(Handle(), &client);
      ::DrawEdge(dc.Get(), &client, BDR_RAISEDINNER, BF_RECT);
      return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // The form owns the handlers of the controls on the panel.
      return ::SendMessageW(::GetParent(Handle()), message, wParam, lParam);
    default:
      return TCustomControl::HandleMessage(message, wParam, lParam);
  }
}

// --- TButton ----------------------------------------------------------------

TButton::TButton(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TSystemControl(description, parent, designDpi) {
  CreateChild(WC_BUTTONW, 0, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
              win32::Widen(description.caption).c_str());
}

// --- THotKey ----------------------------------------------------------------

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

// --- TScrollBox -------------------------------------------------------------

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

// --- TImage -----------------------------------------------------------------

TImage::TImage(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TCustomControl(description, parent, designDpi) {
  RegisterWindowClass(L"TImage", 0, -1);
  CreateChild(L"TImage", 0, WS_VISIBLE);
}

void TImage::AssignPicture(const Bitmap& source) {
  if (!(picture_.Format() == source.Format())) picture_ = Bitmap(source.Format());
  picture_.SetSize(source.Width(), source.Height());
  if (picture_.HasPicture()) {
    for (std::int32_t y = 0; y < source.Height(); ++y) {
      std::memcpy(picture_.Row(y), source.Row(y), source.Stride());
    }
  }
  ::InvalidateRect(Handle(), nullptr, FALSE);
  ::UpdateWindow(Handle());
}

void TImage::Paint(HDC dc, const RECT& area) const {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (picture_.HasPicture()) {
    width = picture_.Width();
    height = picture_.Height();
    const win32::DibHeader dib = win32::MakeDibHeader(picture_.Format(), width, height);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), picture_.Row(0),
                        dib.Info(), DIB_RGB_COLORS);
  }
  // Around the picture the control shows the face colour of its scroll box.
  const HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  const RECT right{width, area.top, std::max<LONG>(area.right, width), area.bottom};
  const RECT below{area.left, height, std::min<LONG>(area.right, width), std::max<LONG>(area.bottom, height)};
  if (right.right > right.left) ::FillRect(dc, &right, face);
  if (below.right > below.left && below.bottom > below.top) ::FillRect(dc, &below, face);
}

LRESULT TImage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      const win32::PaintDc dc(Handle());
      Paint(dc.Get(), dc.Area());
      return 0;
    }
    default:
      return TCustomControl::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::ui
