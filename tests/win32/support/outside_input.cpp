#include "support/outside_input.h"

#include <windows.h>

#include <vector>

#include "platform/win32/unique_handles.h"

namespace vistrel::testing {

bool SendKeysFromOutside(const std::string& xdotoolKeys) {
  std::string command = "/usr/bin/xdotool key --clearmodifiers " + xdotoolKeys;
  std::vector<char> buffer(command.begin(), command.end());
  buffer.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return false;
  win32::UniqueFile processHandle(process.hProcess);
  win32::UniqueFile threadHandle(process.hThread);
  return true;
}

}  // namespace vistrel::testing
