#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vistrel::linux_app {

// What the command line asks for.
struct CommandLine {
  bool help = false;
  std::string captureFolder;  // empty: the user's pictures folder
};

// A command line the program does not understand; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// arguments: the command line without the program's own name. Takes
// "--dir DIR", "--dir=DIR", "-h" and "--help"; anything else is a
// UsageError, positional arguments included (the program takes none).
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The text of --help for a program started as programName.
std::string UsageText(std::string_view programName);

}  // namespace vistrel::linux_app
