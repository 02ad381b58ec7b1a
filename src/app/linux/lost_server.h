#pragma once

namespace vistrel::linux_app {

// When the X server goes away, the program says so in one line and ends with
// exit code 1, whichever of its two connections notices first: its own Xlib
// one (the hotkeys, the captures) or Qt's xcb one (the window). Qt, on its
// own, writes a warning and calls exit(), which runs destructors that talk
// to the dead server; here its warning is taken as the sign instead.
// Called once the application object exists, after Qt has put its own
// handlers in place.
void EndOnLostServer();

}  // namespace vistrel::linux_app
