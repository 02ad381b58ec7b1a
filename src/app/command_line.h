#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/shortcut.h"

namespace vistrel {

// The captures' file format: BMP unless the user asks for PNG.
enum class ImageFormat { Bmp, Png };

// What the command line asks for; both programs take the same one.
struct CommandLine {
  bool help = false;
  std::string captureFolder;  // empty: the system's default folder
  ImageFormat format = ImageFormat::Bmp;
  // The hotkey at start, with the field's rule applied (0: none); unset
  // when not given.
  std::optional<TShortCut> hotKey;
};

// A command line the program does not understand; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// arguments: the command line without the program's own name, UTF-8. Takes
// "--dir DIR", "--dir=DIR", "--format bmp|png", "--format=bmp|png",
// "--hotkey COMBO", "--hotkey=COMBO" (the field's spelling, or "off"), "-h"
// and "--help"; anything else is a UsageError, positional arguments included
// (the program takes none).
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The text of --help. programName is how the program was started (its usage
// line); the example capture name is made from it as captures are named.
// folderRule says where captures go without --dir; systemNotes close the text.
std::string UsageText(std::string_view programName, std::string_view folderRule,
                      std::string_view systemNotes);

}  // namespace vistrel
