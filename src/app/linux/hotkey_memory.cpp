#include "app/linux/hotkey_memory.h"

#include "app/linux/hotkey_settings.h"
#include "platform/posix/small_file.h"

namespace vistrel::linux_app {

std::string SettingsFile(const UserEnvironment& environment) {
  std::string folder;
  if (const auto config = environment.variable("XDG_CONFIG_HOME"); config && config->starts_with('/'))
    folder = *config;
  else if (!environment.home.empty())
    folder = environment.home + "/.config";
  else
    return {};
  return folder + "/vistrel/vistrel.conf";
}

std::optional<TShortCut> SettingsHotKeyMemory::Recall() {
  if (file_.empty()) return std::nullopt;
  std::optional<std::string> text;
  try {
    text = posix::ReadSmallRegularFile(file_, kLongestSettingsFile, posix::Links::kRefuse);
  } catch (const posix::FileError& e) {
    warn_(std::string("the kept hotkey is ignored: ") + e.what());
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  try {
    return KeptHotKey(*text);
  } catch (const HotKeySettingsError& e) {
    warn_("the kept hotkey is ignored: " + file_ + ": " + e.what());
    return std::nullopt;
  }
}

void SettingsHotKeyMemory::Keep(TShortCut shortCut) {
  std::string reason;
  if (file_.empty()) {
    reason = "no settings folder: the home folder is unknown and XDG_CONFIG_HOME names none";
  } else {
    try {
      posix::ReplaceSmallFile(file_, HotKeySettingsText(shortCut));
      return;
    } catch (const posix::FileError& e) {
      reason = e.what();
    }
  }
  if (keepWarned_) return;
  keepWarned_ = true;
  const std::string hotKey = shortCut == 0 ? "turning the hotkey off" : "the hotkey " + HotKeyText(shortCut);
  warn_(hotKey + " is not kept for the next run: " + reason);
}

}  // namespace vistrel::linux_app
