#include "app/linux/program.h"

#include "ui/qt/form1.h"

namespace vistrel::linux_app {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture,
               ui::HotKeyStart start) {
  return RunProgramWith<ui::TForm1>(Application, hotKeys, std::move(capture), start);
}

}  // namespace vistrel::linux_app
