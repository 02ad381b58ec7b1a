#pragma once

#include "app/linux/application.h"
#include "app/program_order.h"

namespace vistrel::linux_app {

using vistrel::CaptureProcedure;

// The Linux program: the Qt TForm1 on the Qt application object, in the
// order the Windows one keeps.
int RunProgram(TApplication& Application, platform::HotKeyPlatform& hotKeys, CaptureProcedure capture,
               ui::HotKeyStart start = {});

}  // namespace vistrel::linux_app
