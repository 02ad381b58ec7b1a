#include "app/win32/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "app/command_line.h"
#include "platform/win32/text.h"

namespace vistrel::win32_app {
namespace {

// The array CommandLineToArgvW hands out, freed with LocalFree.
class ArgumentArray {
 public:
  ArgumentArray() : arguments_(::CommandLineToArgvW(::GetCommandLineW(), &count_)) {}
  ~ArgumentArray() { ::LocalFree(arguments_); }
  ArgumentArray(const ArgumentArray&) = delete;
  ArgumentArray& operator=(const ArgumentArray&) = delete;

  int Count() const { return arguments_ ? count_ : 0; }
  const wchar_t* operator[](int i) const { return arguments_[i]; }

 private:
  int count_ = 0;
  wchar_t** arguments_;
};

}  // namespace

std::vector<std::string> CommandLineArguments() {
  const ArgumentArray arguments;
  std::vector<std::string> result;
  // The first is the program's own name.
  for (int i = 1; i < arguments.Count(); ++i) result.push_back(win32::Narrow(arguments[i]));
  return result;
}

std::string UsageText(std::string_view programName) {
  return vistrel::UsageText(programName, "Without --dir they go beside the executable.",
                            "Exit status: 0 when its window is closed, 1 when it cannot start,\n"
                            "2 for a wrong command line.\n");
}

std::string HelpHint(std::string_view programName) {
  return "Try '" + std::string(programName) + " --help'.";
}

}  // namespace vistrel::win32_app
