/*
 * Plays GNOME Shell and the companion extension on a private bus, answering from a thread of its
 * own. A test sets the answers in FakeShellState and reads back what was asked, under its mutex,
 * since the calls arrive on the fake's thread. Press stores the token that ReadScreen, GrabArea
 * and SetClipboard must then name. The companion's object can be registered later than the
 * shell's, by StartCompanion or by a successful EnableExtension.
 */
#include "fake_shell.h"

#include <QDBusMessage>
#include <QMetaObject>
#include <unistd.h>

#include <cerrno>

#include "platform/gnome/companion.h"

namespace vistrel::gnome::testing {
namespace {

// Blocking writes into the program's pipe, as the shell's would wait for a
// slow reader.
bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += put;
  }
  return true;
}

// Returns at end of file, which on a pipe comes once every write end is closed; a read error also
// returns the bytes read so far.
QByteArray ReadAll(int fd) {
  QByteArray bytes;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.append(block, got);
  }
}

}  // namespace

FakeShell::FakeShell(const QString& busAddress, bool companionRuns)
    : bus_(QDBusConnection::connectToBus(busAddress, QStringLiteral("fake-shell"))) {
  thread_.start();
  // No parent, because a QObject with a parent can't be moved to another thread. The adaptors are
  // its children, so they move along, and they are attached before registerObject exports them.
  shell_ = new QObject;
  new FakeExtensions(shell_, state_, *this);
  new FakeShellInterface(shell_, state_);
  shell_->moveToThread(&thread_);
  bus_.registerObject(QStringLiteral("/org/gnome/Shell"), shell_, QDBusConnection::ExportAdaptors);
  companion_ = new FakeCompanion(state_);
  companion_->moveToThread(&thread_);
  if (companionRuns) StartCompanion();
  // The name comes last, so whoever waits for org.gnome.Shell to appear finds the objects already
  // registered.
  bus_.registerService(QStringLiteral("org.gnome.Shell"));
}

FakeShell::~FakeShell() {
  bus_.unregisterService(QStringLiteral("org.gnome.Shell"));
  bus_.unregisterObject(QStringLiteral("/org/vistrel/Companion"));
  bus_.unregisterObject(QStringLiteral("/org/gnome/Shell"));
  // The objects live on thread_, so they are deleted there. The blocking call needs that thread's
  // event loop, hence before quit(), and would deadlock if made from thread_ itself.
  QMetaObject::invokeMethod(companion_, [this] { delete companion_; }, Qt::BlockingQueuedConnection);
  QMetaObject::invokeMethod(shell_, [this] { delete shell_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-shell"));
}

void FakeShell::StartCompanion() {
  bus_.registerObject(QStringLiteral("/org/vistrel/Companion"), companion_, QDBusConnection::ExportAllSlots);
}

void FakeShell::Press(const QString& destination, std::uint32_t grab, const std::string& token) {
  {
    // Stored before the signal goes out, because the program may answer at once with a call naming
    // this token. A later press replaces it, and the old token then gets NoPress.
    const std::lock_guard hold(state_.lock);
    state_.token = token;
  }
  QDBusMessage signal = QDBusMessage::createTargetedSignal(
      destination, QStringLiteral("/org/vistrel/Companion"), QStringLiteral("org.vistrel.Companion1"),
      QStringLiteral("Pressed"));
  signal << grab << QString::fromStdString(token);
  bus_.send(signal);
}

// Just broadcasts the signal: state_.extensionState stays as it was, so GetExtensionInfo keeps its
// old answer unless the test changes that too.
void FakeShell::ReportState(const QString& uuid, double state) {
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/gnome/Shell"),
                                                   QStringLiteral("org.gnome.Shell.Extensions"),
                                                   QStringLiteral("ExtensionStateChanged"));
  signal << uuid << QVariantMap{{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state}};
  bus_.send(signal);
}

// Takes the lock and gives it up on return, so callers lock afterwards; the mutex isn't recursive,
// and calling this with it held would deadlock. failWith goes before the token check. Once an
// error reply is sent, Qt ignores the slot's return value, so what callers return then is filler.
bool FakeCompanion::Refuses(const QString* token) {
  const std::lock_guard hold(state_.lock);
  if (state_.failWith) {
    sendErrorReply(*state_.failWith, QStringLiteral("refused by the test"));
    return true;
  }
  if (token && token->toStdString() != state_.token) {
    sendErrorReply(QStringLiteral("org.vistrel.Companion1.Error.NoPress"), QStringLiteral("no such press"));
    return true;
  }
  return false;
}

uint FakeCompanion::Hello(QString& shellVersion) {
  if (Refuses(nullptr)) return 0;
  const std::lock_guard hold(state_.lock);
  shellVersion = state_.shellVersion;
  return kCompanionVersion;
}

uint FakeCompanion::GrabAccelerator(const QString& accelerator) {
  if (Refuses(nullptr)) return 0;
  const std::lock_guard hold(state_.lock);
  // Refused accelerators are recorded too, but use up no number: with nextGrab at 41, a grant, a
  // refusal and another grant answer 41, 0 and 42.
  state_.grabbed.push_back(accelerator.toStdString());
  for (const std::string& refused : state_.refused)
    if (refused == accelerator.toStdString()) return 0;
  return state_.nextGrab++;
}

bool FakeCompanion::UngrabAccelerator(uint grab) {
  if (Refuses(nullptr)) return false;
  const std::lock_guard hold(state_.lock);
  state_.ungrabbed.push_back(grab);
  return true;
}

QString FakeCompanion::ReadScreen(const QString& token) {
  if (Refuses(&token)) return {};
  const std::lock_guard hold(state_.lock);
  return QString::fromStdString(state_.reading);
}

bool FakeCompanion::GrabArea(const QString& token, int x, int y, int width, int height,
                             const QDBusUnixFileDescriptor& pipe) {
  if (Refuses(&token)) return false;
  QByteArray picture;
  bool done = false;
  {
    // Copied out under the lock and written without it: the write can block until the program
    // reads, and the test may need the state meanwhile. The area is recorded even when
    // grabAreaDone is false.
    const std::lock_guard hold(state_.lock);
    state_.area = {x, y, width, height};
    picture = state_.picture;
    done = state_.grabAreaDone;
  }
  if (!done) return false;
  // The whole picture before the answer: the program must be reading.
  const int fd = ::dup(pipe.fileDescriptor());
  const bool written = WriteAll(fd, picture);
  ::close(fd);
  return written;
}

bool FakeCompanion::SetClipboard(const QString& token, const QDBusUnixFileDescriptor& pipe) {
  if (Refuses(&token)) return false;
  // pipe keeps ownership of its own descriptor, so a duplicate is read and closed. Reading can
  // block until the program closes its end, so the lock is taken after it.
  const int fd = ::dup(pipe.fileDescriptor());
  const QByteArray bytes = ReadAll(fd);
  ::close(fd);
  const std::lock_guard hold(state_.lock);
  state_.clipboard = bytes;
  return true;
}

QVariantMap FakeExtensions::GetExtensionInfo(const QString& uuid) {
  const std::lock_guard hold(state_.lock);
  QVariantMap info;
  if (uuid == QLatin1String("vistrel@vistrel.invalid") && state_.extensionState) {
    info.insert(QStringLiteral("uuid"), uuid);
    info.insert(QStringLiteral("state"), *state_.extensionState);
    info.insert(QStringLiteral("error"), QStringLiteral("TypeError: x is undefined"));
    info.insert(QStringLiteral("shell-version"), QStringList{QStringLiteral("45"), QStringLiteral("46")});
  }
  return info;
}

bool FakeExtensions::EnableExtension(const QString&) {
  bool works = false;
  {
    const std::lock_guard hold(state_.lock);
    ++state_.enableCalls;
    works = state_.enableWorks;
    if (works) state_.extensionState = 1;
  }
  if (works) shell_.StartCompanion();
  return works;
}

QString FakeShellInterface::ShellVersion() const {
  const std::lock_guard hold(state_.lock);
  return state_.shellVersion;
}

}  // namespace vistrel::gnome::testing
