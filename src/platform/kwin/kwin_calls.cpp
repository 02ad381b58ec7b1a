/*
 * Makes the blocking D-Bus calls to KWin and kglobalaccel and turns their failures into KWinError.
 * The exception carries two things: the text KWinErrorText picks for the user, and the raw D-Bus
 * error name, so that a caller can tell one refusal from another.
 */
#include "platform/kwin/kwin_calls.h"

#include "platform/companion/bus_errors.h"
#include "platform/kwin/kwin_texts.h"

namespace vistrel::kwin {
using companion::IsBusError;

std::string KWinErrorText(std::string_view errorName, std::string_view message) {
  if (IsBusError(errorName, "ServiceUnknown") || IsBusError(errorName, "NameHasNoOwner")) return kKWinNotOnBus;
  if (IsBusError(errorName, "NoReply") || IsBusError(errorName, "Timeout") || IsBusError(errorName, "TimedOut"))
    return kKWinDidNotAnswer;
  if (IsBusError(errorName, "Disconnected") || IsBusError(errorName, "NoServer") ||
      IsBusError(errorName, "NoNetwork"))
    return kNoSessionBus;
  // A name "X.Failed" with the message "no" gives "X.Failed: no"; without a message the name
  // stands alone.
  std::string detail(errorName.empty() ? std::string_view("unknown error") : errorName);
  if (!message.empty()) detail.append(": ").append(message);
  return FormatMessage(kKWinFailed, detail);
}

QList<QVariant> CallKWin(QDBusConnection& bus, const char* service, const char* path, const char* interface,
                         const char* method, const QList<QVariant>& arguments) {
  // Thrown as the same type an error reply gives, so callers need one handler for both.
  if (!bus.isConnected()) throw KWinError("org.freedesktop.DBus.Error.NoServer", kNoSessionBus);
  QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                     QString::fromLatin1(interface), QString::fromLatin1(method));
  call.setArguments(arguments);
  // Block waits without running Qt's event loop, so no slot of the program runs in the middle of a
  // call.
  const QDBusMessage reply = bus.call(call, QDBus::Block);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const std::string name = reply.errorName().toStdString();
    throw KWinError(name, KWinErrorText(name, reply.errorMessage().toStdString()));
  }
  return reply.arguments();
}

}  // namespace vistrel::kwin
