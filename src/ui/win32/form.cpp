#include "ui/win32/form.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win32/dpi.h"
#include "platform/win32/module.h"
#include "platform/win32/system_error.h"
#include "platform/win32/text.h"
#include "ui/win32/controls.h"
#include "ui/win32/form_font.h"
#include "ui/form_layout.h"

namespace vistrel::ui {

namespace {

// The program's icon is resource 1; a build without resources gets the
// system's application icon. Both are shared and never destroyed.
HICON ProgramIcon(int metricX, int metricY) {
  const int cx = ::GetSystemMetrics(metricX);
  const int cy = ::GetSystemMetrics(metricY);
  if (const HANDLE icon = ::LoadImageW(win32::ThisModule(), MAKEINTRESOURCEW(1), IMAGE_ICON, cx, cy, LR_SHARED)) {
    return static_cast<HICON>(icon);
  }
  return static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */,
                                         IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

int SystemColorIndex(TColor color) {
  switch (color) {
    case TColor::clWindowText: return COLOR_WINDOWTEXT;
    case TColor::clBtnFace:
    default: return COLOR_BTNFACE;
  }
}

template <typename Control>
std::unique_ptr<TControl> Make(const TObjectDescription& description, TControl* parent,
                               std::int32_t designDpi) {
  return std::make_unique<Control>(description, parent, designDpi);
}

using ControlFactory = std::unique_ptr<TControl> (*)(const TObjectDescription&, TControl*, std::int32_t);

struct ControlClass {
  std::string_view className;
  ControlFactory make;
};

constexpr ControlClass kControlClasses[] = {
    {"TPanel", &Make<TPanel>},       {"TButton", &Make<TButton>}, {"THotKey", &Make<THotKey>},
    {"TScrollBox", &Make<TScrollBox>}, {"TImage", &Make<TImage>},
};

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

}  // namespace

TForm::TForm(TFormDescription description)
    : TControl(description.front(), nullptr, description.front().pixelsPerInch),
      description_(description) {}

TForm::~TForm() {
  while (!components_.empty()) components_.pop_back();
  DestroyHandle();
}

void TForm::Load() {
  CreateFormWindow();
  CreateControls();
  OrderTabStops();
  FitToDpi(Dpi(), nullptr);
  if (!Description().onCreate.empty()) OnCreate = MethodAddress(Description().onCreate);
}

void TForm::CreateFormWindow() {
  const std::wstring className = win32::Widen(Description().className);
  RegisterWindowClass(className.c_str(), 0, SystemColorIndex(Description().color),
                      ProgramIcon(SM_CXICON, SM_CYICON), ProgramIcon(SM_CXSMICON, SM_CYSMICON));
  const TObjectDescription& form = Description();
  const RECT stored{form.left, form.top, form.left + form.width, form.top + form.height};
  CreateHandle(0, className.c_str(), win32::Widen(form.caption).c_str(), kFormStyle, stored, nullptr, 0);
}

void TForm::CreateControls() {
  for (const TObjectDescription& object : description_.subspan(1)) {
    TControl* parent = object.parent == Description().name ? this : &FindComponent(object.parent);
    const auto factory = std::find_if(std::begin(kControlClasses), std::end(kControlClasses),
                                      [&](const ControlClass& c) { return c.className == object.className; });
    if (factory == std::end(kControlClasses)) {
      throw std::logic_error("no control class " + std::string(object.className));
    }
    components_.push_back(factory->make(object, parent, Description().pixelsPerInch));
    if (!object.onClick.empty()) components_.back()->OnClick = MethodAddress(object.onClick);
  }
}

void TForm::OrderTabStops() {
  // Keyboard focus follows the windows' Z order among siblings; putting each
  // at the bottom in turn, lowest tab order first, leaves them in that order.
  std::vector<TControl*> ordered;
  for (const auto& control : components_) ordered.push_back(control.get());
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
    return a->Description().tabOrder < b->Description().tabOrder;
  });
  for (TControl* control : ordered) {
    ::SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

void TForm::FitToDpi(std::uint32_t dpi, const RECT* suggested) {
  ApplyFont(dpi);
  if (suggested) {
    // Moved to a monitor of another scale: the system's rectangle keeps the
    // window where the user dragged it and at the size they gave it.
    ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
    return;
  }
  const std::int32_t designDpi = Description().pixelsPerInch;
  const Size designed = DesignedClientSize(description_);
  RECT frame{0, 0, ScaleToDpi(designed.width, static_cast<std::int32_t>(dpi), designDpi),
             ScaleToDpi(designed.height, static_cast<std::int32_t>(dpi), designDpi)};
  win32::AdjustWindowRectForDpi(frame, kFormStyle, 0, dpi);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;

  // At a large scale the stored position may push the frame off the screen;
  // it moves back as far as needed, never above or left of the work area.
  POINT origin{Description().left, Description().top};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    origin.x = std::max(work.left, std::min(origin.x, work.right - width));
    origin.y = std::max(work.top, std::min(origin.y, work.bottom - height));
  }
  ::SetWindowPos(Handle(), nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  Relayout();
}

void TForm::ApplyFont(std::uint32_t dpi) {
  win32::UniqueFont font = CreateFormFont(Description(), dpi);
  for (const auto& control : components_) {
    ::SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  }
  // The old font goes only now that no control uses it.
  font_ = std::move(font);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(*this);
}

void TForm::Show(int showCommand) {
  ::ShowWindow(Handle(), showCommand);
  ::UpdateWindow(Handle());
}

TControl& TForm::FindComponent(std::string_view name) const {
  for (const auto& control : components_) {
    if (control->Description().name == name) return *control;
  }
  throw std::out_of_range("no component named " + std::string(name));
}

TControl* TForm::ControlOf(HWND window) const {
  for (const auto& control : components_) {
    if (control->Handle() == window) return control.get();
  }
  return nullptr;
}

void TForm::RestoreFocus() {
  if (!focused_ || !::IsWindow(focused_) || !::IsChild(Handle(), focused_)) {
    focused_ = ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
  }
  if (focused_) ::SetFocus(focused_);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam)); control && control->OnClick) {
          control->OnClick(*control);
        }
      }
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) AlignChildren();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(Handle(), focus)) focused_ = focus;
      } else if (!HIWORD(wParam)) {  // not while minimised
        RestoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_DPICHANGED:
      FitToDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      ::ShowWindow(Handle(), SW_HIDE);
      if (onClose_) onClose_();
      return 0;
    default:
      return CustomWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::ui
