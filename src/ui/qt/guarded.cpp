#include "ui/qt/guarded.h"

#include <utility>

namespace vistrel::ui {
namespace {

ErrorHandler& Installed() {
  static ErrorHandler handler;
  return handler;
}

}  // namespace

void SetErrorHandler(ErrorHandler handler) { Installed() = std::move(handler); }

void Guarded(const std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      if (Installed()) Installed()(error);
    } catch (...) {
      // The error box itself failed (no memory for it): nothing is left that
      // could show this one.
    }
  }
}

}  // namespace vistrel::ui
