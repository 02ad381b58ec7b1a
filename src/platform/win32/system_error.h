#pragma once

namespace vistrel::win32 {

// Raises the resource error with the system's message for the last error, or
// the generic resource text when the system gives none.
[[noreturn]] void ThrowResourceError();

}  // namespace vistrel::win32
