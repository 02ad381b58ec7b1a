#include "app/linux/hotkey_memory.h"

#include <QSettings>
#include <QString>

namespace vistrel::linux_app {
namespace {

constexpr const char* kKey = "hotkey/combination";

}  // namespace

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
  const QSettings settings(QString::fromStdString(file_), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError || !settings.contains(kKey)) return std::nullopt;
  const std::optional<TShortCut> combination = ParseHotKeyText(settings.value(kKey).toString().toStdString());
  if (!combination || WithTheFieldsRule(*combination) != *combination) return std::nullopt;
  return combination;
}

void SettingsHotKeyMemory::Keep(TShortCut shortCut) {
  if (file_.empty()) return;
  QSettings settings(QString::fromStdString(file_), QSettings::IniFormat);
  settings.setValue(kKey, QString::fromStdString(HotKeyText(shortCut)));
  settings.sync();
}

}  // namespace vistrel::linux_app
