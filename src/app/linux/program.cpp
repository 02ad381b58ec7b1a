#include "app/linux/program.h"

#include <memory>

#include "app/app_texts.h"
#include "hotkeys/cool_keys.h"
#include "support/errors.h"

namespace vistrel::linux_app {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture) {
  std::unique_ptr<TCoolKeys> CoolKeys;
  try {
    CoolKeys = std::make_unique<TCoolKeys>(hotKeys);
    // Without the registry's window no hotkey could ever arrive.
    if (CoolKeys->Wnd() == 0) throw Error(kCannotCreateHotKeyWindow);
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

}  // namespace vistrel::linux_app
