#pragma once

#include <functional>
#include <string>

#include "platform/gnome/companion.h"

namespace vistrel::gnome {

// Makes sure the companion answers before the program goes on: it says
// Hello; when the extension is installed but turned off it is turned on
// (through the shell's own org.gnome.Shell.Extensions, saying so through
// note) and waited for. Raises Error with what the user must do otherwise:
// log out and in once (the shell has not seen an extension installed during
// the session), a shell version the extension is not made for, the
// extension's own failure, extensions turned off, an extension of another
// version.
void StartCompanion(Companion& companion, const std::function<void(const std::string&)>& note);

}  // namespace vistrel::gnome
