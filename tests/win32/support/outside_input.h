#pragma once

#include <string>

namespace vistrel::testing {

// Types a key combination as a user at the X display would (xdotool syntax,
// e.g. "ctrl+shift+F7"). Under Wine, CreateProcess runs the Unix xdotool
// directly; the keys reach programs in the Wine virtual desktop like real
// input. Returns false when xdotool could not be started.
bool SendKeysFromOutside(const std::string& xdotoolKeys);

}  // namespace vistrel::testing
