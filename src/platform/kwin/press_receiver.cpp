#include "platform/kwin/press_receiver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>

#include "platform/kwin/kwin_calls.h"
#include "platform/kwin/kwin_texts.h"

namespace vistrel::kwin {

PressReceiver::PressReceiver(QDBusConnection bus, Handler handler) : bus_(std::move(bus)), handler_(std::move(handler)) {
  if (!bus_.isConnected()) throw KWinError("org.freedesktop.DBus.Error.NoServer", kNoSessionBus);
  // The object before the name: whoever sees the name can call it.
  if (!bus_.registerObject(QString::fromLatin1(kVistrelPath), this, QDBusConnection::ExportScriptableSlots))
    throw Error(FormatMessage(kKWinFailed, "the bus refused the object /org/vistrel/Vistrel"));
  if (!bus_.registerService(QString::fromLatin1(kVistrelService))) {
    bus_.unregisterObject(QString::fromLatin1(kVistrelPath));
    throw Error(kNameTaken);
  }
}

PressReceiver::~PressReceiver() {
  bus_.unregisterService(QString::fromLatin1(kVistrelService));
  bus_.unregisterObject(QString::fromLatin1(kVistrelPath));
}

bool PressReceiver::FromKWin() const {
  const QDBusConnectionInterface* names = bus_.interface();
  if (names == nullptr) return false;
  const QDBusReply<QString> owner = names->serviceOwner(QString::fromLatin1(kKWinService));
  return owner.isValid() && !owner.value().isEmpty() && owner.value() == message().service();
}

void PressReceiver::Pressed(const QString& reading) {
  if (!FromKWin()) {
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Vistrel takes presses from KWin alone"));
    return;
  }
  // The capture runs from the loop, after the answer: a box it shows must
  // not hold the bus's dispatch.
  QMetaObject::invokeMethod(
      this, [this, text = reading.toStdString()] { handler_(text); }, Qt::QueuedConnection);
}

}  // namespace vistrel::kwin
