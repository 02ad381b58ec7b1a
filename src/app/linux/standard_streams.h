#pragma once

namespace vistrel::linux_app {

// Makes sure descriptors 0, 1 and 2 are open, on /dev/null where they are
// closed. A program started from a desktop entry or an autostart script may
// come without them, and the next descriptor opened (a pipe, a socket) would
// take their place: a warning written to stderr would then land in it. Call
// first thing in main, before anything opens a descriptor.
void OpenStandardStreams();

}  // namespace vistrel::linux_app
