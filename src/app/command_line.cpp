#include "app/command_line.h"

#include "capture/save_capture.h"

namespace vistrel {
namespace {

constexpr std::string_view kDirOption = "--dir";
constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kHotKeyOption = "--hotkey";

void SetHotKey(CommandLine& result, std::string_view text) {
  if (result.hotKey) throw UsageError("--hotkey is given more than once");
  const std::optional<TShortCut> combination = ParseHotKeyText(text);
  if (!combination)
    throw UsageError("unknown combination '" + std::string(text) +
                     "' for --hotkey (such as Ctrl+Shift+F2, or off)");
  result.hotKey = WithTheFieldsRule(*combination);
}

void SetFolder(CommandLine& result, std::string_view folder) {
  if (folder.empty()) throw UsageError("the folder of --dir is empty");
  if (!result.captureFolder.empty()) throw UsageError("--dir is given more than once");
  result.captureFolder = folder;
}

void SetFormat(CommandLine& result, bool& formatGiven, std::string_view format) {
  if (formatGiven) throw UsageError("--format is given more than once");
  formatGiven = true;
  if (format == "bmp") {
    result.format = ImageFormat::Bmp;
  } else if (format == "png") {
    result.format = ImageFormat::Png;
  } else {
    throw UsageError("unknown format '" + std::string(format) + "' (bmp or png)");
  }
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  bool formatGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      result.help = true;
    } else if (argument == kDirOption) {
      if (i + 1 == arguments.size()) throw UsageError("--dir needs a folder");
      SetFolder(result, arguments[++i]);
    } else if (argument.starts_with("--dir=")) {
      SetFolder(result, argument.substr(kDirOption.size() + 1));
    } else if (argument == kFormatOption) {
      if (i + 1 == arguments.size()) throw UsageError("--format needs bmp or png");
      SetFormat(result, formatGiven, arguments[++i]);
    } else if (argument.starts_with("--format=")) {
      SetFormat(result, formatGiven, argument.substr(kFormatOption.size() + 1));
    } else if (argument == kHotKeyOption) {
      if (i + 1 == arguments.size()) throw UsageError("--hotkey needs a combination");
      SetHotKey(result, arguments[++i]);
    } else if (argument.starts_with("--hotkey=")) {
      SetHotKey(result, argument.substr(kHotKeyOption.size() + 1));
    } else if (argument.starts_with("-")) {
      throw UsageError("unknown option '" + std::string(argument) + "'");
    } else {
      throw UsageError("unexpected argument '" + std::string(argument) + "'");
    }
  }
  return result;
}

std::string UsageText(std::string_view programName, std::string_view folderRule,
                      std::string_view systemNotes) {
  const std::string name(programName);
  return "Usage: " + name + " [--dir DIR] [--format bmp|png] [--hotkey COMBO]\n"
         "\n"
         "Takes a screenshot on a global hotkey. While it runs, pressing the hotkey\n"
         "anywhere (Ctrl+F1 until you change it in its window) copies the screen with\n"
         "the mouse cursor, keeps the active window and any open menus, crops to\n"
         "them, shows the result in the window, copies it to the clipboard and saves\n"
         "it as a BMP file (or PNG). To change the hotkey, type another combination\n"
         "into the field and press \"変更\" (change); a key alone or with Shift alone\n"
         "gets Ctrl.\n"
         "\n"
         "Options:\n"
         "  --dir DIR          save the captures in DIR (created when missing)\n"
         "  --format bmp|png   the captures' file format (bmp unless given)\n"
         "  --hotkey COMBO     the hotkey at start, as the field writes it (such as\n"
         "                     Ctrl+Shift+F2; off for none)\n"
         "  -h, --help         show this help and exit\n"
         "\n"
         "Captures are named after the program and the time since system start in\n"
         "milliseconds, for example " + CaptureFileName({"", CaptureStem(name)}, 123456).leaf + " (or .png). " +
         std::string(folderRule) + "\n\n" + std::string(systemNotes);
}

}  // namespace vistrel
