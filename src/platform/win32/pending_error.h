#pragma once

#include <exception>
#include <utility>

namespace vistrel::win32 {

// An exception must not unwind through the system's code that called a window
// procedure. Window procedures catch it here; the message loop takes every
// kept error, oldest first, after DispatchMessage returns and hands each to
// the application's error handler.
void StorePendingError(std::exception_ptr error);
std::exception_ptr TakePendingError();

// Runs body inside a window procedure; an escaping exception is kept for the
// loop and fallback is returned to the system instead.
template <typename Body, typename Result>
Result GuardWindowProc(Body&& body, Result fallback) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    StorePendingError(std::current_exception());
    return fallback;
  }
}

}  // namespace vistrel::win32
