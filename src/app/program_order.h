#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "capture/capture_view.h"
#include "hotkeys/cool_keys.h"
#include "platform/hotkey_platform.h"
#include "support/errors.h"
#include "support/messages.h"
#include "ui/hotkey_binding.h"

namespace vistrel {

using CaptureProcedure = std::function<void(CaptureView&)>;

// The program from start to end, in this order: the hotkey registry, the
// main window (whose creation registers the field's hotkey), the message loop
// until the window closes, then the window destroyed before the registry, so
// no press can reach a window that is gone. Returns the exit code: 0, or 1
// when the registry or the window could not be made (after saying so).
//
// Application is each system's application object (HandleException,
// CreateForm, Run, DestroyComponents); Form its main window, made from the
// registry, the capture and what the hotkey starts with.
template <typename Form, typename Application>
int RunProgramWith(Application& application, platform::HotKeyPlatform& hotKeys,
                   CaptureProcedure capture, ui::HotKeyStart start = {}) {
  std::unique_ptr<TCoolKeys> coolKeys;
  try {
    coolKeys = std::make_unique<TCoolKeys>(hotKeys);
    // The registry itself does not check its window; without one no hotkey
    // could ever arrive, so the program stops here.
    if (coolKeys->Wnd() == 0) throw Error(messages::kCannotCreateHotKeyWindow);
  } catch (...) {
    application.HandleException(std::current_exception());
    return 1;
  }

  int exitCode = 0;
  try {
    application.CreateForm(std::make_unique<Form>(*coolKeys, std::move(capture), start));
    application.Run();
  } catch (...) {
    application.HandleException(std::current_exception());
    exitCode = 1;
  }
  application.DestroyComponents();
  coolKeys.reset();
  return exitCode;
}

}  // namespace vistrel
