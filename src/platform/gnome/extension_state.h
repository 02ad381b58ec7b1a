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
  // The shell versions its metadata declares ("45, 46"); empty where the
  // shell leaves lists out of the answer (43).
  std::string shellVersions;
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

// Whether a state is one in which the extension's object answers (on, or
// being turned on).
bool IsRunning(double state);
// Whether the shell has finished turning the extension on: its object is
// exported then (while it is being turned on it may not be yet).
bool IsEnabled(double state);

}  // namespace vistrel::gnome
