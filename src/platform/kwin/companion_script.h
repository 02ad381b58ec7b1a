#pragma once

#include <QDBusConnection>

#include <string>

namespace vistrel::kwin {

inline constexpr const char* kScriptName = "vistrel-companion";

// Where the companion script lies for the executable at executablePath:
// share/vistrel/kwin/vistrel-companion.js under its install prefix (the
// folder above bin/), else the same path beside it, where the build tree
// puts it. Raises Error naming both when neither holds it.
std::string CompanionScriptPath(const std::string& executablePath);

// The companion script loaded into KWin and started, for as long as the
// object lives: it owns the global shortcut's action and sends a reading of
// the screen at each press. A crashed run may have left the name loaded
// (KWin answers -1 to loading a loaded name and changes nothing), so the
// name is unloaded first. Raises KWinError or Error when KWin does not load
// it; unloaded at destruction, whatever KWin says then.
class LoadedCompanionScript {
 public:
  LoadedCompanionScript(QDBusConnection bus, const std::string& path);
  ~LoadedCompanionScript();
  LoadedCompanionScript(const LoadedCompanionScript&) = delete;
  LoadedCompanionScript& operator=(const LoadedCompanionScript&) = delete;

 private:
  QDBusConnection bus_;
};

}  // namespace vistrel::kwin
