#pragma once

#include <string>
#include <string_view>

#include "app/command_line.h"

namespace vistrel::linux_app {

using vistrel::CommandLine;
using vistrel::ParseCommandLine;
using vistrel::UsageError;

// The text of --help for a program started as programName: the shared
// options with where Linux puts captures and what the program needs.
std::string UsageText(std::string_view programName);

}  // namespace vistrel::linux_app
