#include "app/win32/program.h"

#include "ui/win32/form1.h"

namespace vistrel {

int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture,
               ui::HotKeyStart start) {
  return RunProgramWith<ui::TForm1>(Application, hotKeys, std::move(capture), start);
}

}  // namespace vistrel
