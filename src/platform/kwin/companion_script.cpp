/*
 * Finds the companion script on disk and keeps it loaded in KWin through blocking D-Bus calls. The
 * constructor unloads, loads and starts, in that order and under the one name kScriptName, which
 * the destructor unloads again. Failures on the way up reach the caller; those while cleaning up
 * are swallowed.
 */
#include "platform/kwin/companion_script.h"

#include <sys/stat.h>

#include "platform/kwin/kwin_calls.h"
#include "platform/kwin/kwin_texts.h"
#include "support/path_parts.h"

namespace vistrel::kwin {
namespace {

constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kInstalledScript = "share/vistrel/kwin/vistrel-companion.js";

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool Unload(QDBusConnection& bus) {
  const QList<QVariant> answer = CallKWin(bus, kKWinService, kScriptingPath, kScriptingInterface, "unloadScript",
                                          {QString::fromLatin1(kScriptName)});
  return !answer.isEmpty() && answer.first().toBool();
}

void UnloadQuietly(QDBusConnection& bus) noexcept {
  try {
    Unload(bus);
  } catch (...) {
    // KWin gone: it took its scripts with it.
  }
}

}  // namespace

// For /opt/v/bin/app the folder is /opt/v/bin and the prefix /opt/v, so the path under /opt/v is
// tried before the one under /opt/v/bin.
std::string CompanionScriptPath(const std::string& executablePath) {
  const std::string folder = FolderOf(executablePath);
  const std::string prefix = FolderOf(folder);
  const std::string installed = prefix + "/" + kInstalledScript;
  if (IsRegularFile(installed)) return installed;
  const std::string built = folder + "/" + kInstalledScript;
  if (IsRegularFile(built)) return built;
  throw Error(FormatMessage(kNoScript, installed + " and " + built));
}

LoadedCompanionScript::LoadedCompanionScript(QDBusConnection bus, const std::string& path) : bus_(std::move(bus)) {
  // The answer is dropped, so having nothing to unload is no failure; a failed call still throws.
  Unload(bus_);
  const QList<QVariant> answer =
      CallKWin(bus_, kKWinService, kScriptingPath, kScriptingInterface, "loadScript",
               {QString::fromStdString(path), QString::fromLatin1(kScriptName)});
  // A script number of 0 is accepted; a negative or missing one is a refusal.
  if (answer.isEmpty() || answer.first().toInt() < 0) throw Error(FormatMessage(kScriptNotLoaded, path));
  try {
    CallKWin(bus_, kKWinService, kScriptingPath, kScriptingInterface, "start", {});
  } catch (...) {
    // A constructor that throws never gets its destructor run, so without this the loaded script
    // would stay in KWin.
    UnloadQuietly(bus_);
    throw;
  }
}

LoadedCompanionScript::~LoadedCompanionScript() { UnloadQuietly(bus_); }

}  // namespace vistrel::kwin
