#pragma once

#include <optional>
#include <string>

namespace vistrel::gnome {

// What GNOME Shell's org.gnome.Shell.Extensions.GetExtensionInfo says of the
// extension: nothing at all for one the shell has not seen (it looks for
// extensions only when the session starts), else its state (the shell's
// ExtensionState numbers) and the error text of one that failed.
struct ExtensionInfo {
  std::optional<double> state;
  std::string error;
};

// What the program does at start when the companion did not answer.
enum class ExtensionAction {
  Enable,          // installed, turned off: turn it on, then wait for it
  WaitForHello,    // on, or being turned on: it answers soon
  LogOutAndIn,     // installed during the session: the shell has not seen it
  ShellVersion,    // the shell's version is not among those it declares
  Failed,          // it raised an error when the shell started it
};

ExtensionAction ActionFor(const ExtensionInfo& info);

}  // namespace vistrel::gnome
