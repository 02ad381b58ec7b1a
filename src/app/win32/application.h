#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/custom_window.h"
#include "ui/win32/form.h"

namespace vistrel {

// The application object: its own hidden top-level window, whose text is the
// title, the forms it owns, the message loop and the default error handler.
class TApplication final : protected win32::CustomWindow {
 public:
  // The title is derived from the name of the running executable, which
  // process tells.
  explicit TApplication(platform::ProcessInfo& process);
  ~TApplication() override;

  HWND Handle() const { return CustomWindow::Handle(); }
  const std::string& Title() const { return title_; }  // UTF-8

  // Takes the form, runs its OnCreate, showing an error that leaves it, and
  // makes the first form created the main form.
  void CreateForm(std::unique_ptr<ui::TForm> form);
  ui::TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form, then takes and dispatches messages until the quit
  // message. Errors that escape a dispatch go to HandleException, and the loop
  // goes on.
  void Run();
  // Posts the quit message; the main form's closing calls it.
  void Terminate();
  // Destroys the forms it owns (the main form with its controls).
  void DestroyComponents();

  // The default error handler: a box owned by the application window with a
  // stop icon, one OK button, the title as caption and the error's message
  // (with its final ".") as text.
  void HandleException(std::exception_ptr error);

 private:
  void ShowErrorBox(const std::string& message);

  std::string title_;
  std::vector<std::unique_ptr<ui::TForm>> forms_;  // the main form first
};

}  // namespace vistrel
