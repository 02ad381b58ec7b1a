#pragma once

#include <functional>

#include "app/linux/application.h"
#include "capture/capture_view.h"
#include "platform/hotkey_platform.h"

namespace vistrel::linux_app {

using CaptureProcedure = std::function<void(CaptureView&)>;

// The program from start to end, in the order the Windows one keeps: the
// hotkey registry, the main window (whose creation registers the field's
// hotkey), the event loop until the window closes, then the window destroyed
// before the registry, so no press can reach a window that is gone. Returns
// the exit code: 0, or 1 when the registry or the window could not be made
// (after saying so).
int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture);

}  // namespace vistrel::linux_app
