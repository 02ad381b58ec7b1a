#pragma once

#include <QApplication>
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include "ui/qt/form1.h"

namespace vistrel::linux_app {

// The application object on Qt: the title, the main form it owns, the event
// loop and the default error handler. Every error that leaves a handler, a
// capture or the servicing of the X connection ends up in HandleException,
// which shows it and lets the loop go on.
class TApplication final {
 public:
  // The title is derived from executablePath as on Windows ("vistrel" gives
  // "Vistrel"). Qt sees only the program's name: the command line is ours.
  TApplication(const char* programName, const std::string& executablePath);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const std::string& Title() const { return title_; }

  // Takes the form and runs its OnCreate, showing an error that leaves it;
  // the first form is the main form, and closing it ends the loop.
  void CreateForm(std::unique_ptr<ui::TForm1> form);
  ui::TForm1* MainForm() const { return mainForm_.get(); }

  // Shows the main form, then runs the event loop until it ends.
  void Run();
  // Ends the program as closing the main window does; also leaves an error
  // box that is up.
  void Terminate();
  // Destroys the main form with its controls.
  void DestroyComponents();

  // The default error handler: a critical box with the title as caption and
  // the error's message (with its final ".") as text, one OK button. Errors
  // raised while a box is up get their own box after it, in order.
  void HandleException(std::exception_ptr error);

 private:
  class GuardedApplication;

  int argc_ = 1;
  char* argv_[2];
  std::string programName_;
  std::string title_;
  std::unique_ptr<GuardedApplication> qt_;
  std::unique_ptr<ui::TForm1> mainForm_;
  std::deque<std::string> pending_;  // messages waiting for the box
  bool showing_ = false;
  bool terminated_ = false;
};

}  // namespace vistrel::linux_app
