#include "app/linux/program.h"

#include "ui/qt/form1.h"

namespace vistrel::linux_app {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture) {
  return RunProgramWith<ui::TForm1>(Application, hotKeys, std::move(capture));
}

}  // namespace vistrel::linux_app
