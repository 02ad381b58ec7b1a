#include "platform/posix/process_info.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "support/errors.h"

namespace vistrel::posix {

std::string ExecutablePathFromLink(std::string link, const std::function<bool(const std::string&)>& exists) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (link.size() > kDeleted.size() && link.ends_with(kDeleted) && !exists(link))
    link.resize(link.size() - kDeleted.size());
  return link;
}

std::string PosixProcessInfo::ExecutablePath() {
  // readlink does not say whether it cut the name short: a result that fills
  // the buffer may be cut, so grow and ask again.
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) throw Error(std::string("/proc/self/exe: ") + std::strerror(errno));
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return ExecutablePathFromLink(std::move(path), [](const std::string& name) {
        struct stat info {};
        return ::lstat(name.c_str(), &info) == 0;
      });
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
