#pragma once

#include "platform/x11/xlib.h"

namespace vistrel::x11 {

// The X connection breaking (the server ended, the network dropped) ends the
// program: nothing can be done on a dead connection, and Qt's own connection
// to the same server breaks with it.

// Remembers which server the program talks to, for the line below. Display's
// constructor calls it.
void RememberServerName(const char* name);

// Writes one line naming the lost server on stderr ("vistrel: lost the
// connection to the X server :1") and ends the process with exit code 1 at
// once. No destructor may run: each would make requests on the dead
// connection, from inside Xlib when Xlib is the one that noticed.
[[noreturn]] void EndOnLostConnection() noexcept;

// Makes EndOnLostConnection Xlib's handler of a broken connection. The
// handler is process-wide, and Qt's xcb plugin puts its own in place when
// the application object is made (it prints two lines and exits through
// the destructors): call this again after that. Display's constructor calls
// it first.
void InstallConnectionLossHandler();

}  // namespace vistrel::x11
