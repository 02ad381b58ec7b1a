/*
 * Makes the blocking D-Bus calls to the shell extension and turns their answers into plain values.
 * Each method goes through Call, which raises CompanionError unless the answer has the expected
 * signature. ReadScreen, GrabArea and SetClipboard send the stored press token first, so
 * SetPressToken has to come before them.
 */
#include "platform/gnome/companion.h"

#include "platform/gnome/companion_errors.h"
#include "platform/gnome/companion_texts.h"

namespace vistrel::gnome {

void ThrowIfError(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return;
  const std::string name = reply.errorName().toStdString();
  throw CompanionError(name, CompanionErrorText(name, reply.errorMessage().toStdString()));
}

Companion::Companion(QDBusConnection bus, QString service) : bus_(std::move(bus)), service_(std::move(service)) {
  if (!bus_.isConnected()) throw CompanionError("org.freedesktop.DBus.Error.NoServer", kNoSessionBus);
}

QList<QVariant> Companion::Call(const char* method, const QList<QVariant>& arguments,
                                const char* signature) {
  QDBusMessage call = QDBusMessage::createMethodCall(service_, QString::fromLatin1(kCompanionPath),
                                                     QString::fromLatin1(kCompanionInterface),
                                                     QString::fromLatin1(method));
  call.setArguments(arguments);
  // Block waits without running an event loop, so no other event of this thread is handled in the
  // middle of a call.
  const QDBusMessage reply = bus_.call(call, QDBus::Block);
  ThrowIfError(reply);
  // The callers index the answer without looking at its size; this test is what allows it. Hello
  // asks for "us", an unsigned number and a string, so answer[0] and answer[1] exist.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String(signature))
    throw CompanionError({}, kNewerCompanion);
  return reply.arguments();
}

HelloAnswer Companion::Hello() {
  const QList<QVariant> answer = Call("Hello", {}, "us");
  return {answer[0].toUInt(), answer[1].toString().toStdString()};
}

std::uint32_t Companion::GrabAccelerator(const std::string& accelerator) {
  return Call("GrabAccelerator", {QString::fromStdString(accelerator)}, "u")[0].toUInt();
}

bool Companion::UngrabAccelerator(std::uint32_t grab) {
  // The variant's type decides the type on the bus: an unsigned 32-bit value goes out as "u".
  return Call("UngrabAccelerator", {QVariant::fromValue(grab)}, "b")[0].toBool();
}

std::string Companion::ReadScreen() {
  return Call("ReadScreen", {QString::fromStdString(pressToken_)}, "s")[0].toString().toStdString();
}

bool Companion::GrabArea(const Rect& area, const QDBusUnixFileDescriptor& pipe) {
  // The area travels as left, top, width and height, not as four edges.
  return Call("GrabArea",
              {QString::fromStdString(pressToken_), area.left, area.top, area.Width(), area.Height(),
               QVariant::fromValue(pipe)},
              "b")[0]
      .toBool();
}

bool Companion::SetClipboard(const QDBusUnixFileDescriptor& pipe) {
  return Call("SetClipboard", {QString::fromStdString(pressToken_), QVariant::fromValue(pipe)}, "b")[0]
      .toBool();
}

}  // namespace vistrel::gnome
