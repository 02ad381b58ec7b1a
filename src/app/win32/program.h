#pragma once

#include "app/program_order.h"
#include "app/win32/application.h"

namespace vistrel {

// The Windows program: TForm1 on the Win32 application object.
int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture,
               ui::HotKeyStart start = {});

}  // namespace vistrel
