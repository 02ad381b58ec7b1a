#pragma once

#include <string>
#include <string_view>

#include "support/errors.h"

namespace vistrel::gnome {

// A call to the shell that failed, with what the user can do about it. The
// D-Bus error's name is kept: at start a missing object means the extension
// is not running, which the start-up looks into further.
class CompanionError : public Error {
 public:
  CompanionError(std::string errorName, const std::string& text)
      : Error(text), errorName_(std::move(errorName)) {}
  const std::string& ErrorName() const { return errorName_; }
  // The shell is there but the extension's object is not.
  bool ExtensionMissing() const;

 private:
  std::string errorName_;
};

// The text for a D-Bus error from the companion or the shell: its name
// ("org.freedesktop.DBus.Error.ServiceUnknown") and its own message.
std::string CompanionErrorText(std::string_view errorName, std::string_view message);

}  // namespace vistrel::gnome
