#include "platform/x11/error_trap.h"

namespace vistrel::x11 {
namespace {

// One GUI thread makes every X request, so the innermost trap is plain state.
ErrorTrap* innermost = nullptr;

}  // namespace

int RecordError(::Display* display, XErrorEvent* event) {
  for (ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ != display) continue;
    if (trap->firstError_ == 0) {
      trap->firstError_ = event->error_code;
      trap->firstRequest_ = event->request_code;
    }
    break;
  }
  // An error no trap expected (a window gone between two requests) is
  // dropped: ending the program for it would lose the user's capture.
  return 0;
}

ErrorTrap::ErrorTrap(::Display* display)
    : display_(display), outer_(innermost), previousHandler_(XSetErrorHandler(RecordError)) {
  innermost = this;
}

ErrorTrap::~ErrorTrap() {
  // Errors of requests still in flight must reach this trap, not an outer one.
  // When the last request sent already had its answer, none is in flight:
  // the server answers in order, so every error before it has been read.
  if (XNextRequest(display_) - 1 != XLastKnownRequestProcessed(display_)) XSync(display_, False);
  innermost = outer_;
  XSetErrorHandler(previousHandler_);
}

bool ErrorTrap::Sync() {
  XSync(display_, False);
  return firstError_ == 0;
}

void InstallErrorHandler() { XSetErrorHandler(RecordError); }

}  // namespace vistrel::x11
