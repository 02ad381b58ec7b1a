#pragma once

#include "app/linux/pictures_folder.h"

namespace vistrel::linux_app {

// The running process's environment, files and home folder: its variables,
// a settings file as posix::ReadSmallRegularFile reads it (following a link,
// at most kLongestSettingsFile bytes; anything else it refuses is as no
// file), and $HOME, else the home the password database gives.
UserEnvironment SystemEnvironment();

}  // namespace vistrel::linux_app
