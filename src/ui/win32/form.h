#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/win32/unique_handles.h"
#include "platform/win32/custom_window.h"
#include "ui/win32/control.h"
#include "ui/form_description.h"

namespace vistrel::ui {

// A top-level window built from a form description: its controls, their
// layout at the window's DPI, the form's font on every control, keyboard
// focus, and the handlers the description names, bound by the derived class.
class TForm : public TControl, protected win32::CustomWindow {
 public:
  ~TForm() override;

  HWND Handle() const override { return CustomWindow::Handle(); }

  // Runs the OnCreate handler. Its errors leave to the caller.
  void DoCreate();
  void Show(int showCommand);
  // Closing the form hides it and calls this (the main form's close ends
  // the program); the window stays until the form object goes.
  void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  // The control of that name; std::out_of_range when there is none.
  TControl& FindComponent(std::string_view name) const;
  template <typename Control>
  Control& Component(std::string_view name) const {
    return dynamic_cast<Control&>(FindComponent(name));
  }

  TNotifyEvent OnCreate;

 protected:
  explicit TForm(TFormDescription description);
  // Builds the window and every control. Called from the most derived
  // constructor, so that MethodAddress is that class's.
  void Load();
  // The handler a description names; std::logic_error for an unknown name.
  virtual TNotifyEvent MethodAddress(std::string_view name) = 0;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateFormWindow();
  void CreateControls();
  void FitToDpi(std::uint32_t dpi, const RECT* suggested);
  void ApplyFont(std::uint32_t dpi);
  void OrderTabStops();
  void RestoreFocus();
  TControl* ControlOf(HWND window) const;

  TFormDescription description_;
  std::function<void()> onClose_;
  win32::UniqueFont font_;
  HWND focused_ = nullptr;
  // Creation order, each parent before its children; destroyed the other way
  // round, before the form's own window.
  std::vector<std::unique_ptr<TControl>> components_;
};

}  // namespace vistrel::ui
