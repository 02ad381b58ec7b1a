#pragma once

#include <optional>
#include <string>

#include "app/linux/pictures_folder.h"
#include "ui/hotkey_binding.h"

namespace vistrel::linux_app {

// The settings file the chosen hotkey is kept in:
// ${XDG_CONFIG_HOME:-$HOME/.config}/vistrel/vistrel.conf (an absolute
// XDG_CONFIG_HOME only, as the XDG rules say); empty when the home is unknown.
std::string SettingsFile(const UserEnvironment& environment);

// The hotkey kept between runs in an INI file (Qt's QSettings), under
// [hotkey] combination= in the field's spelling, "off" for none. QSettings
// writes the whole file anew and moves it into place, so a crash never leaves
// half of it. A file that cannot be read or names no combination is as no
// file; one that cannot be written keeps the hotkey for this run only.
class SettingsHotKeyMemory final : public ui::HotKeyMemory {
 public:
  explicit SettingsHotKeyMemory(std::string file) : file_(std::move(file)) {}

  std::optional<TShortCut> Recall() override;
  void Keep(TShortCut shortCut) override;

 private:
  std::string file_;
};

}  // namespace vistrel::linux_app
