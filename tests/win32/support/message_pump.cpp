#include "support/message_pump.h"

#include <windows.h>

#include <exception>

#include "platform/win32/pending_error.h"

namespace vistrel::testing {

namespace {
void DispatchQueued() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    if (auto error = win32::TakePendingError()) std::rethrow_exception(error);
  }
}
}  // namespace

bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return done();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 50)),
                                QS_ALLINPUT);
    DispatchQueued();
  }
  return true;
}

void PumpPendingMessages() { DispatchQueued(); }

}  // namespace vistrel::testing
