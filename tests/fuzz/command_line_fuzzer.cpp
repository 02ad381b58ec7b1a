// The command line as any caller could give it: the input's NUL-separated
// pieces are the arguments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

using vistrel::CommandLine;
using vistrel::ImageFormat;
using vistrel::ParseCommandLine;
using vistrel::UsageError;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  const auto has = [&](std::string_view argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
  };

  CommandLine options;
  try {
    options = ParseCommandLine(arguments);
  } catch (const UsageError& error) {
    Check(std::string_view(error.what()).size() > 0);
    return 0;
  }
  // Every argument was understood: options, the folder after --dir, or the
  // format after --format.
  Check(!options.help || has("-h") || has("--help"));
  if (options.format == ImageFormat::Png) Check(has("png") || has("--format=png"));
  if (options.captureFolder.empty()) {
    Check(!has("--dir"));
  } else {
    Check(has("--dir=" + options.captureFolder) ||
          std::adjacent_find(arguments.begin(), arguments.end(), [&](auto a, auto b) {
            return a == "--dir" && b == options.captureFolder;
          }) != arguments.end());
  }
  // A combination given is one the field writes and reads back, with the
  // field's rule already applied.
  if (options.hotKey) {
    Check(has("--hotkey") || std::any_of(arguments.begin(), arguments.end(), [](std::string_view a) {
            return a.starts_with("--hotkey=");
          }));
    if (*options.hotKey != 0) {
      Check(vistrel::ParseShortCutText(vistrel::ShortCutText(*options.hotKey)) == *options.hotKey);
      Check(vistrel::WithTheFieldsRule(*options.hotKey) == *options.hotKey);
    }
  }
  // Each argument is an option or the value of the option before it, read
  // from the left as the parser reads them: "--dir --format" makes
  // "--format" a folder, and what follows it no format.
  enum class Role { kOption, kFolder, kFormat, kCombination };
  Role next = Role::kOption;
  for (const std::string_view a : arguments) {
    const Role role = next;
    next = Role::kOption;
    if (role == Role::kFormat) Check(a == "bmp" || a == "png");
    if (role != Role::kOption) continue;
    Check(a == "-h" || a == "--help" || a == "--dir" || a.starts_with("--dir=") || a == "--format" ||
          a == "--format=bmp" || a == "--format=png" || a == "--hotkey" || a.starts_with("--hotkey="));
    if (a == "-h" || a == "--help") Check(options.help);
    if (a == "--dir") next = Role::kFolder;
    if (a == "--format") next = Role::kFormat;
    if (a == "--hotkey") next = Role::kCombination;
  }
  return 0;
}
