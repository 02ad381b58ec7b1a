#include "platform/win32/pending_error.h"

namespace vistrel::win32 {

namespace {
// The GUI runs on one thread; each thread keeps its own slot all the same.
thread_local std::exception_ptr pendingError;
}  // namespace

void StorePendingError(std::exception_ptr error) {
  // The first error of a dispatch is the one the user needs to see.
  if (!pendingError) pendingError = std::move(error);
}

std::exception_ptr TakePendingError() { return std::exchange(pendingError, nullptr); }

}  // namespace vistrel::win32
