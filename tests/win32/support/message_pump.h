#pragma once

#include <chrono>
#include <functional>

namespace vistrel::testing {

// Dispatches this thread's messages until done() holds or the time is up.
// An error a window procedure kept for the loop is rethrown here, as the
// application's loop would hand it to its error handler. Returns done().
bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Dispatches whatever is queued now, then returns.
void PumpPendingMessages();

}  // namespace vistrel::testing
