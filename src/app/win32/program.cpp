#include "app/win32/program.h"

#include <memory>

#include "hotkeys/cool_keys.h"
#include "support/errors.h"
#include "support/messages.h"
#include "ui/win32/form1.h"

namespace vistrel {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture) {
  std::unique_ptr<TCoolKeys> CoolKeys;
  try {
    CoolKeys = std::make_unique<TCoolKeys>(hotKeys);
    // The registry itself does not check its window; without one no hotkey
    // could ever arrive, so the program stops here.
    if (CoolKeys->Wnd() == 0) throw Error(messages::kCannotCreateHotKeyWindow);
  } catch (...) {
    Application.HandleException(std::current_exception());
    return 1;
  }

  int exitCode = 0;
  try {
    Application.CreateForm(std::make_unique<ui::TForm1>(*CoolKeys, std::move(capture)));
    Application.Run();
  } catch (...) {
    Application.HandleException(std::current_exception());
    exitCode = 1;
  }
  Application.DestroyComponents();
  CoolKeys.reset();
  return exitCode;
}

}  // namespace vistrel
