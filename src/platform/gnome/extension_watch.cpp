/*
 * Turns the shell's stream of extension state signals into two callbacks, one when the companion
 * goes off and one when it is fully on again. The off_ flag remembers which was last told, so
 * repeated or passing states call nothing twice.
 */
#include "platform/gnome/extension_watch.h"

#include "platform/gnome/companion_errors.h"
#include "platform/gnome/companion_texts.h"
#include "platform/gnome/extension_state.h"

namespace vistrel::gnome {
namespace {

const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");
const QString kChanged = QStringLiteral("ExtensionStateChanged");
// Qt matches this text with the slot by its signature, so it must change along with Changed's
// parameters.
const char* const kSlot = SLOT(Changed(QString, QVariantMap));

}  // namespace

ExtensionWatch::ExtensionWatch(Companion& companion, std::function<void()> turnedOff,
                               std::function<void()> onAgain)
    : companion_(companion), turnedOff_(std::move(turnedOff)), onAgain_(std::move(onAgain)) {
  if (!companion_.Bus().connect(companion_.Service(), kShellPath, kExtensionsInterface, kChanged, this, kSlot))
    throw CompanionError({}, FormatMessage(kCompanionFailed, "the bus refused the extensions' signal"));
}

ExtensionWatch::~ExtensionWatch() {
  // Must name the same signal and slot as the connect in the constructor.
  companion_.Bus().disconnect(companion_.Service(), kShellPath, kExtensionsInterface, kChanged, this, kSlot);
}

void ExtensionWatch::Changed(const QString& uuid, const QVariantMap& info) {
  // The shell sends this signal for other extensions too.
  if (uuid != QLatin1String(kExtensionUuid)) return;
  const auto state = info.find(QStringLiteral("state"));
  if (state == info.end()) return;
  // Said once per time it goes off and once when it is on again; the shell
  // reports passing states too.
  const double value = state->toDouble();
  // The tests differ on purpose: states 1, 7, 2, 8, 1 call turnedOff_ at 7 and onAgain_ only at
  // the last 1, since at 8 the object may not be exported yet.
  if (!off_ && !IsRunning(value)) {
    off_ = true;
    turnedOff_();
  } else if (off_ && IsEnabled(value)) {
    off_ = false;
    onAgain_();
  }
}

}  // namespace vistrel::gnome
