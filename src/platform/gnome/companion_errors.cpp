/*
 * Sorts D-Bus error names into texts for the user, and tells a missing extension object from other
 * failures. The extension's own errors are compared by full name, the bus errors through
 * IsBusError.
 */
#include "platform/gnome/companion_errors.h"

#include "platform/companion/bus_errors.h"
#include "platform/gnome/companion_texts.h"

namespace vistrel::gnome {
using companion::IsBusError;

bool CompanionError::ExtensionMissing() const {
  // The same three names select kExtensionNotRunning in CompanionErrorText; a change to one list
  // belongs in both, or text and answer disagree.
  return IsBusError(errorName_, "UnknownObject") || IsBusError(errorName_, "UnknownMethod") ||
         IsBusError(errorName_, "UnknownInterface");
}

std::string CompanionErrorText(std::string_view errorName, std::string_view message) {
  if (errorName == "org.vistrel.Companion1.Error.AccessDenied") return kAccessDenied;
  if (errorName == "org.vistrel.Companion1.Error.NoPress") return kNoPress;
  if (IsBusError(errorName, "ServiceUnknown") || IsBusError(errorName, "NameHasNoOwner"))
    return kShellNotOnBus;
  if (IsBusError(errorName, "UnknownObject") || IsBusError(errorName, "UnknownMethod") ||
      IsBusError(errorName, "UnknownInterface"))
    return kExtensionNotRunning;
  if (IsBusError(errorName, "NoReply") || IsBusError(errorName, "Timeout") ||
      IsBusError(errorName, "TimedOut"))
    return kShellDidNotAnswer;
  if (IsBusError(errorName, "Disconnected") || IsBusError(errorName, "NoServer") ||
      IsBusError(errorName, "NoNetwork"))
    return kNoSessionBus;
  // What no case above took keeps its name and message: "a.Failed" with "no room" becomes
  // "a.Failed: no room", and an empty name becomes "unknown error".
  std::string detail(errorName.empty() ? std::string_view("unknown error") : errorName);
  if (!message.empty()) detail.append(": ").append(message);
  return FormatMessage(kCompanionFailed, detail);
}

}  // namespace vistrel::gnome
