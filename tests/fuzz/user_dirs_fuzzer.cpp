// user-dirs.dirs as any program could have written it. The first byte picks
// whether the home folder is known; the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/linux/pictures_folder.h"

using vistrel::linux_app::NoHomeError;
using vistrel::linux_app::PicturesFolder;
using vistrel::linux_app::UserDirsValue;
using vistrel::linux_app::UserEnvironment;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string home = (data[0] & 1) ? "/home/u" : "";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (const auto value = UserDirsValue(text, "XDG_PICTURES_DIR", home)) {
    // Always an absolute path that every system call sees whole.
    Check(value->starts_with('/'));
    Check(value->find('\0') == std::string::npos);
    Check(value->find('\n') == std::string::npos);
    // The home folder comes in only through "$HOME" in the text.
    if (text.find("$HOME") == std::string::npos && text.find(home) == std::string::npos)
      Check(home.empty() || !value->starts_with(home + "/"));
  }

  UserEnvironment environment;
  environment.variable = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  environment.file = [&](const std::string&) -> std::optional<std::string> { return text; };
  environment.home = home;
  try {
    const std::string folder = PicturesFolder(environment);
    Check(folder.starts_with('/'));
    Check(folder.find('\0') == std::string::npos);
  } catch (const NoHomeError&) {
    Check(home.empty());
  }
  return 0;
}
