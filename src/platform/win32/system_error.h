#pragma once

#include <string>

namespace vistrel::win32 {

// The system's text for an error code (a Win32 error or an HRESULT), without
// its line end; empty when it has none.
std::string SystemMessage(unsigned long code);

// Raises the resource error with the system's message for the last error, or
// the generic resource text when the system gives none.
[[noreturn]] void ThrowResourceError();

}  // namespace vistrel::win32
