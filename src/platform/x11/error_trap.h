#pragma once

#include "platform/x11/xlib.h"

namespace vistrel::x11 {

// Collects the X errors of the requests made while it lives, instead of
// Xlib's default handler, which prints them and ends the process. Windows of
// other clients can vanish at any moment, so every request on one is made
// under a trap and its failure is the caller's to judge.
//
// Traps nest; each sees only the errors raised while it is the innermost.
// Each puts the recording handler in place for its lifetime and the one it
// found back afterwards: the handler is process-wide, and Qt's xcb plugin
// sets its own when the application object is made, after our display is
// open, which would otherwise leave every trap blind (a refused grab taken
// for granted).
// Xlib reports errors asynchronously: Sync() (or any round trip) must run
// before the result is read. The trap's end waits for the server only when a
// request is still unanswered, so a trap around requests that get a reply
// costs no extra exchange.
class ErrorTrap {
 public:
  explicit ErrorTrap(::Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to answer every request sent so far, then tells
  // whether any of them failed while this trap was innermost.
  bool Sync();
  // The first error seen, without a round trip (0 when none).
  int FirstErrorCode() const { return firstError_; }
  unsigned char FirstRequestCode() const { return firstRequest_; }

 private:
  friend int RecordError(::Display*, XErrorEvent*);

  ::Display* display_;
  ErrorTrap* outer_;
  XErrorHandler previousHandler_;
  int firstError_ = 0;
  unsigned char firstRequest_ = 0;
};

// Installs the process-wide handler that feeds the innermost trap. Errors
// outside any trap are recorded as lost and never end the program. Called
// once, before the first request; Display's constructor does it.
void InstallErrorHandler();

}  // namespace vistrel::x11
