#include "app/win32/application.h"

#include <commctrl.h>

#include <vector>

#include "app/app_texts.h"
#include "platform/win32/pending_error.h"
#include "platform/win32/text.h"

namespace vistrel {

namespace {

constexpr wchar_t kClassName[] = L"TApplication";

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return win32::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

// While the box is up the program's other windows take no input, as under any
// modal box; they are given back as they were.
class DisabledThreadWindows {
 public:
  explicit DisabledThreadWindows(HWND except) : except_(except) {
    ::EnumThreadWindows(::GetCurrentThreadId(), &Disable, reinterpret_cast<LPARAM>(this));
  }
  ~DisabledThreadWindows() {
    for (const HWND window : disabled_) ::EnableWindow(window, TRUE);
  }
  DisabledThreadWindows(const DisabledThreadWindows&) = delete;
  DisabledThreadWindows& operator=(const DisabledThreadWindows&) = delete;

 private:
  static BOOL CALLBACK Disable(HWND window, LPARAM self) {
    auto* windows = reinterpret_cast<DisabledThreadWindows*>(self);
    if (window != windows->except_ && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
      ::EnableWindow(window, FALSE);
      windows->disabled_.push_back(window);
    }
    return TRUE;
  }

  HWND except_;
  std::vector<HWND> disabled_;
};

}  // namespace

TApplication::TApplication() : title_(ApplicationTitle(ExecutablePath())) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS};
  ::InitCommonControlsEx(&controls);
  RegisterWindowClass(kClassName, 0, -1);
  // A real top-level window that is never shown: it owns the error boxes,
  // its text is the title, and the window list of a capture starts from it.
  CreateHandle(0, kClassName, win32::Widen(title_).c_str(),
               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, RECT{0, 0, 0, 0},
               nullptr, 0);
}

TApplication::~TApplication() {
  DestroyComponents();
  DestroyHandle();
}

void TApplication::CreateForm(std::unique_ptr<ui::TForm> form) {
  ui::TForm& created = *form;
  if (forms_.empty()) created.SetOnClose([this] { Terminate(); });
  forms_.push_back(std::move(form));
  try {
    created.DoCreate();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TApplication::Run() {
  if (ui::TForm* main = MainForm()) main->Show(SW_SHOWDEFAULT);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    try {
      const HWND form = MainForm() ? MainForm()->Handle() : nullptr;
      // The dialog manager moves the focus with Tab between the controls.
      if (!form || !::IsDialogMessageW(form, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    } catch (...) {
      HandleException(std::current_exception());
    }
    // Errors kept while a box was up (its own loop dispatches too) come next.
    while (const std::exception_ptr error = win32::TakePendingError()) HandleException(error);
  }
}

void TApplication::Terminate() { ::PostQuitMessage(0); }

void TApplication::DestroyComponents() {
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::HandleException(std::exception_ptr error) {
  if (error) ShowErrorBox(ErrorMessage(error));
}

void TApplication::ShowErrorBox(const std::string& message) {
  const HWND active = ::GetActiveWindow();
  {
    const DisabledThreadWindows disabled(Handle());
    ::MessageBoxW(Handle(), win32::Widen(ErrorBoxText(message)).c_str(), win32::Widen(title_).c_str(),
                  MB_OK | MB_ICONSTOP);
  }
  if (active && ::IsWindow(active)) ::SetActiveWindow(active);
}

}  // namespace vistrel
