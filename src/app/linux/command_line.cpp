#include "app/linux/command_line.h"

namespace vistrel::linux_app {
namespace {

constexpr std::string_view kDirOption = "--dir";

void SetFolder(CommandLine& result, std::string_view folder) {
  if (folder.empty()) throw UsageError("the folder of --dir is empty");
  if (!result.captureFolder.empty()) throw UsageError("--dir is given more than once");
  result.captureFolder = folder;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      result.help = true;
    } else if (argument == kDirOption) {
      if (i + 1 == arguments.size()) throw UsageError("--dir needs a folder");
      SetFolder(result, arguments[++i]);
    } else if (argument.starts_with("--dir=")) {
      SetFolder(result, argument.substr(kDirOption.size() + 1));
    } else if (argument.starts_with("-")) {
      throw UsageError("unknown option '" + std::string(argument) + "'");
    } else {
      throw UsageError("unexpected argument '" + std::string(argument) + "'");
    }
  }
  return result;
}

std::string UsageText(std::string_view programName) {
  const std::string name(programName);
  return "Usage: " + name + " [--dir DIR]\n"
         "\n"
         "Takes a screenshot on a global hotkey. While it runs, pressing the hotkey\n"
         "anywhere (Ctrl+F1 until you change it in its window) copies the screen with\n"
         "the mouse cursor, keeps the active window and any open menus, crops to\n"
         "them, shows the result in the window, copies it to the clipboard and saves\n"
         "it as a BMP file. To change the hotkey, type another combination into the\n"
         "field and press \"変更\" (change); a key alone or with Shift alone gets Ctrl.\n"
         "\n"
         "Options:\n"
         "  --dir DIR    save the captures in DIR (created when missing)\n"
         "  -h, --help   show this help and exit\n"
         "\n"
         "Captures are named after the program and the time since system start in\n"
         "milliseconds, for example " + name + "123456.bmp. Without --dir they go to\n"
         "$XDG_PICTURES_DIR: the environment variable if set, else the setting in\n"
         "${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else ~/Pictures; the folder\n"
         "is created when missing.\n"
         "\n"
         "Vistrel needs an X11 display ($DISPLAY). Under Wayland it runs on Xwayland\n"
         "and captures only the windows of X11 programs.\n"
         "\n"
         "Exit status: 0 when its window is closed or it gets SIGTERM or SIGINT (the\n"
         "hotkey is released), 1 when it cannot start, 2 for a wrong command line.\n";
}

}  // namespace vistrel::linux_app
