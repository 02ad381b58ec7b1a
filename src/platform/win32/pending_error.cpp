#include "platform/win32/pending_error.h"

#include <deque>

namespace vistrel::win32 {

namespace {
// The GUI runs on one thread; each thread keeps its own queue all the same.
// A queue, not one slot: while an error box runs its own message loop, more
// handlers can fail, and each of those errors is shown in turn afterwards.
thread_local std::deque<std::exception_ptr> pendingErrors;
}  // namespace

void StorePendingError(std::exception_ptr error) {
  if (error) pendingErrors.push_back(std::move(error));
}

std::exception_ptr TakePendingError() {
  if (pendingErrors.empty()) return nullptr;
  std::exception_ptr error = std::move(pendingErrors.front());
  pendingErrors.pop_front();
  return error;
}

}  // namespace vistrel::win32
