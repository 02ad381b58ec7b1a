#include "app/linux/command_line.h"

namespace vistrel::linux_app {

std::string UsageText(std::string_view programName) {
  return vistrel::UsageText(
      programName,
      "Without --dir they go to\n"
      "$XDG_PICTURES_DIR: the environment variable if set, else the setting in\n"
      "${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else ~/Pictures; the folder\n"
      "is created when missing.",
      "Vistrel runs on X11 desktops ($DISPLAY), on GNOME on Wayland, where\n"
      "GNOME Shell lists the windows and takes the pictures for it through the\n"
      "Vistrel extension (vistrel@vistrel.invalid), installed with the program\n"
      "(Vistrel turns the extension on at start; after installing, log out and\n"
      "in once so that GNOME Shell finds it), and on KDE Plasma on Wayland,\n"
      "where Vistrel loads its KWin script (share/vistrel/kwin) while it runs\n"
      "and KWin takes the pictures for the installed vistrel, which its\n"
      "vistrel.desktop file authorizes. Other Wayland desktops are not\n"
      "supported.\n"
      "\n"
      "Exit status: 0 when its window is closed or it gets SIGTERM, SIGINT or\n"
      "SIGHUP (the hotkey is released), 1 when it cannot start,\n"
      "2 for a wrong command line.\n");
}

}  // namespace vistrel::linux_app
