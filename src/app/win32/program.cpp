#include "app/win32/program.h"

#include "ui/win32/form1.h"

namespace vistrel {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture) {
  return RunProgramWith<ui::TForm1>(Application, hotKeys, std::move(capture));
}

}  // namespace vistrel
