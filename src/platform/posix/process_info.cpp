#include "platform/posix/process_info.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/errors.h"

namespace vistrel::posix {

std::string PosixProcessInfo::ExecutablePath() {
  // readlink does not say whether it cut the name short: a result that fills
  // the buffer may be cut, so grow and ask again.
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) throw Error(std::string("/proc/self/exe: ") + std::strerror(errno));
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::uint32_t PosixProcessInfo::TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace vistrel::posix
