#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/linux/pictures_folder.h"
#include "ui/hotkey_binding.h"

namespace vistrel::linux_app {

// The settings file the chosen hotkey is kept in:
// ${XDG_CONFIG_HOME:-$HOME/.config}/vistrel/vistrel.conf (an absolute
// XDG_CONFIG_HOME only, as the XDG rules say); empty when the home is unknown.
std::string SettingsFile(const UserEnvironment& environment);

// The hotkey kept between runs in the settings file, the program's own, in
// the text HotKeySettingsText writes and KeptHotKey reads (the one QSettings
// wrote before).
//
// The file is read only as a regular file of at most kLongestSettingsFile
// bytes, never waited on and never through a symbolic link: a named pipe, a
// device, a folder or a link in its place, a longer file, or a text that
// breaks the rules, is as no file, with a warning. It is written anew as a
// whole and renamed into place (posix::ReplaceSmallFile), replacing
// whatever stands at its name, never writing into it. A hotkey that cannot
// be kept still works for this run; the first such failure of the run is
// warned of.
class SettingsHotKeyMemory final : public ui::HotKeyMemory {
 public:
  // warn takes each warning's text, which names the file and the reason
  // ("the kept hotkey is ignored: /home/u/.config/vistrel/vistrel.conf: a
  // named pipe, not a regular file"), for the program to show.
  SettingsHotKeyMemory(std::string file, std::function<void(const std::string&)> warn)
      : file_(std::move(file)), warn_(std::move(warn)) {}

  std::optional<TShortCut> Recall() override;
  void Keep(TShortCut shortCut) override;

 private:
  std::string file_;
  std::function<void(const std::string&)> warn_;
  bool keepWarned_ = false;
};

}  // namespace vistrel::linux_app
