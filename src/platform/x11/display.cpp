/*
 * Opens the connection once both process-wide handlers are in place, and reports a failed open as
 * an Error naming the display.
 */
#include "platform/x11/display.h"

#include <cstdlib>

#include "platform/x11/connection_loss.h"
#include "platform/x11/error_trap.h"
#include "support/errors.h"

namespace vistrel::x11 {

Display::Display(const std::string& name) {
  InstallErrorHandler();
  InstallConnectionLossHandler();
  display_.reset(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
  if (!display_) {
    // The name given wins over the variable, matching what XOpenDisplay was asked to open.
    const char* fromEnvironment = std::getenv("DISPLAY");
    const std::string shown = !name.empty() ? name : (fromEnvironment ? fromEnvironment : "");
    throw Error(shown.empty() ? "No X display: DISPLAY is not set"
                              : "Cannot open the X display " + shown);
  }
  RememberServerName(DisplayString(display_.get()));
}

}  // namespace vistrel::x11
