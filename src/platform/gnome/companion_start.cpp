/*
 * Gets the companion extension answering before the program relies on it. A first Hello that
 * succeeds ends the matter; when the reply says the extension is missing, its state is read from
 * the shell and ActionFor picks one of five steps. Two of them end in polling Hello, the other
 * three raise an Error with text for the user. The shell calls made here block the calling thread.
 */
#include "platform/gnome/companion_start.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QVariantMap>

#include <chrono>
#include <thread>

#include "platform/gnome/companion_errors.h"
#include "platform/gnome/companion_texts.h"
#include "platform/gnome/extension_state.h"

namespace vistrel::gnome {
namespace {

const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");

// An error reply leaves through ThrowIfError, so callers only handle replies that succeeded.
QDBusMessage CallShell(Companion& companion, const QString& interface, const QString& method,
                       const QList<QVariant>& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(companion.Service(), kShellPath, interface, method);
  call.setArguments(arguments);
  const QDBusMessage reply = companion.Bus().call(call, QDBus::Block);
  ThrowIfError(reply);
  return reply;
}

// Its values only refine an error text, so a CompanionError or an empty reply becomes an invalid
// QVariant and the caller can still raise its own message.
QVariant ShellProperty(Companion& companion, const QString& interface, const QString& name) {
  try {
    const QDBusMessage reply = CallShell(companion, QStringLiteral("org.freedesktop.DBus.Properties"),
                                         QStringLiteral("Get"), {interface, name});
    if (reply.arguments().isEmpty()) return {};
    // Properties.Get wraps its answer in a D-Bus variant, which has to be opened to reach the
    // value.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
  } catch (const CompanionError&) {
    return {};
  }
}

ExtensionInfo ReadExtensionInfo(Companion& companion) {
  const QDBusMessage reply = CallShell(companion, kExtensionsInterface, QStringLiteral("GetExtensionInfo"),
                                       {QString::fromLatin1(kExtensionUuid)});
  QVariantMap map;
  if (!reply.arguments().isEmpty()) {
    const QVariant first = reply.arguments().first();
    // QtDBus hands over a dictionary still marshalled as a QDBusArgument, which must be streamed
    // out; a plain map is taken directly.
    if (first.canConvert<QDBusArgument>()) qvariant_cast<QDBusArgument>(first) >> map;
    else map = first.toMap();
  }
  ExtensionInfo info;
  const auto state = map.find(QStringLiteral("state"));
  // Without a state key the optional stays empty, which ActionFor answers with LogOutAndIn.
  if (state != map.end()) info.state = state->toDouble();
  info.error = map.value(QStringLiteral("error")).toString().toStdString();
  return info;
}

void CheckVersion(const HelloAnswer& hello) {
  // Any difference counts, an older extension as much as a newer one.
  if (hello.version != kCompanionVersion) throw Error(kNewerCompanion);
}

// Hello, or whether the shell's answer says the extension is missing (any
// other failure is raised as it is).
bool Answers(Companion& companion) {
  try {
    CheckVersion(companion.Hello());
    return true;
  } catch (const CompanionError& e) {
    if (!e.ExtensionMissing()) throw;
    return false;
  }
}

// The shell exports the object while it enables the extension, a moment
// after its answer to EnableExtension.
void WaitForHello(Companion& companion) {
  using namespace std::chrono_literals;
  // Fifty tries with 100 ms after each make about 5 s, plus the time of the calls. A failure other
  // than a missing extension ends the wait at once.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Answers(companion)) return;
    std::this_thread::sleep_for(100ms);
  }
  const QVariant on = ShellProperty(companion, kExtensionsInterface, QStringLiteral("UserExtensionsEnabled"));
  // An unreadable setting is not taken as off; it falls through to the general text.
  if (on.isValid() && !on.toBool()) throw Error(kExtensionsOff);
  throw Error(kEnabledWithoutAnswer);
}

}  // namespace

void StartCompanion(Companion& companion, const std::function<void(const std::string&)>& note) {
  if (Answers(companion)) return;
  const ExtensionInfo info = ReadExtensionInfo(companion);
  switch (ActionFor(info)) {
    case ExtensionAction::Enable:
      // Said before the shell is asked, so the user is told even if the call then fails. The
      // function must not be empty.
      note(kEnablingExtension);
      CallShell(companion, kExtensionsInterface, QStringLiteral("EnableExtension"),
                {QString::fromLatin1(kExtensionUuid)});
      WaitForHello(companion);
      return;
    case ExtensionAction::WaitForHello:
      WaitForHello(companion);
      return;
    case ExtensionAction::LogOutAndIn:
      throw Error(kLogOutAndIn);
    case ExtensionAction::ShellVersion: {
      const QString version =
          ShellProperty(companion, QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")).toString();
      // With no readable version the text says "GNOME Shell of this session".
      throw Error(FormatMessage(kShellVersionNotSupported,
                                version.isEmpty() ? std::string("of this session") : version.toStdString()));
    }
    case ExtensionAction::Failed:
      throw Error(FormatMessage(kExtensionFailed, info.error.empty() ? std::string("no reason given") : info.error));
  }
}

}  // namespace vistrel::gnome
