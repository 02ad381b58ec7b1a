#pragma once

#include <exception>
#include <functional>

namespace vistrel::ui {

// Where an error that leaves one of the window's handlers goes: the
// application's error box. Qt's signal delivery and event dispatch are no
// place for an exception to travel through, so every handler the window
// connects runs inside Guarded and the error is passed on from there.
using ErrorHandler = std::function<void(std::exception_ptr)>;

// The application installs its handler for as long as it lives; without one
// an error is dropped rather than let through Qt's frames.
void SetErrorHandler(ErrorHandler handler);

// Runs action; an exception it raises goes to the installed handler.
void Guarded(const std::function<void()>& action) noexcept;

}  // namespace vistrel::ui
