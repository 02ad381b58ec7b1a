/*
 * Subscribes to the companion's Pressed signal for as long as the object lives and passes each
 * press to the handler.
 */
#include "platform/gnome/press_signal.h"

#include "platform/gnome/companion_errors.h"
#include "platform/gnome/companion_texts.h"

namespace vistrel::gnome {

PressSignal::PressSignal(Companion& companion, Handler handler)
    : companion_(companion), handler_(std::move(handler)) {
  // The slot is matched by its text, so "Pressed(uint, QString)" must follow any change to the
  // method's parameters.
  if (!companion_.Bus().connect(companion_.Service(), QString::fromLatin1(kCompanionPath),
                                QString::fromLatin1(kCompanionInterface), QStringLiteral("Pressed"), this,
                                SLOT(Pressed(uint, QString))))
    throw CompanionError({}, FormatMessage(kCompanionFailed, "the bus refused the press signal"));
}

PressSignal::~PressSignal() {
  // Repeats the constructor's arguments, since the connection is found by them.
  companion_.Bus().disconnect(companion_.Service(), QString::fromLatin1(kCompanionPath),
                              QString::fromLatin1(kCompanionInterface), QStringLiteral("Pressed"), this,
                              SLOT(Pressed(uint, QString)));
}

// The token goes on as UTF-8; the handler must not be empty.
void PressSignal::Pressed(uint grab, const QString& token) { handler_(grab, token.toStdString()); }

}  // namespace vistrel::gnome
