#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vistrel::win32_app {

// The program's arguments, UTF-8, without its own name: the command line as
// the system splits it (CommandLineToArgvW, the rules every C runtime keeps
// for quotes and backslashes).
std::vector<std::string> CommandLineArguments();

// The text of --help for the executable named programName ("Vistrel.exe").
std::string UsageText(std::string_view programName);

// The hint after a wrong command line's message.
std::string HelpHint(std::string_view programName);

}  // namespace vistrel::win32_app
