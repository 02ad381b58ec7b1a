#include "app/linux/system_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/posix/small_file.h"

namespace vistrel::linux_app {

UserEnvironment SystemEnvironment() {
  UserEnvironment environment;
  environment.variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  environment.file = [](const std::string& path) -> std::optional<std::string> {
    try {
      return posix::ReadSmallRegularFile(path, kLongestSettingsFile, posix::Links::kFollow);
    } catch (const posix::FileError&) {
      return std::nullopt;
    }
  };
  if (const char* home = std::getenv("HOME"); home && *home) {
    environment.home = home;
  } else {
    // getpwuid_r, as other threads may use the password database too.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
      environment.home = result->pw_dir;
  }
  return environment;
}

}  // namespace vistrel::linux_app
