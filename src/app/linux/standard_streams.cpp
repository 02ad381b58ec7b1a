#include "app/linux/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vistrel::linux_app {

void OpenStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor: this one, since every lower
    // one is open by now. Left open for the whole run, as a stream is.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened == stream) continue;
    // Without /dev/null (a broken chroot) there is no safe place for them:
    // better not to start than to write warnings into our own pipes.
    if (opened >= 0) ::close(opened);
    std::_Exit(1);
  }
}

}  // namespace vistrel::linux_app
