/*
 * Answers the D-Bus calls that the KWin platform makes, through two objects living on a thread of
 * their own. Both work on one FakeKWinState: the test sets answers there and reads back what was
 * asked, and each slot holds the state's lock while it runs. The constructor exports the objects
 * before claiming the service names, and the destructor goes the opposite way, deleting the
 * objects while their thread still runs. Press goes in the other direction, calling the program
 * from the same connection that owns the names.
 */
#include "fake_kwin.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMetaObject>
#include <unistd.h>

#include <cerrno>

namespace vistrel::kwin::testing {

FakeKWin::FakeKWin(const QString& busAddress)
    : bus_(QDBusConnection::connectToBus(busAddress, QStringLiteral("fake-kwin"))) {
  // Qt D-Bus has to know the type to marshal setShortcut's key list and its answer.
  qDBusRegisterMetaType<QList<int>>();
  thread_.start();
  // Created without a parent, because moveToThread refuses an object that has one.
  accel_ = new FakeAccel(state_);
  accel_->moveToThread(&thread_);
  screenShot_ = new FakeScreenShot(state_);
  screenShot_->moveToThread(&thread_);
  bus_.registerObject(QStringLiteral("/kglobalaccel"), accel_, QDBusConnection::ExportAllSlots);
  bus_.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), screenShot_, QDBusConnection::ExportAllSlots);
  bus_.registerService(QStringLiteral("org.kde.kglobalaccel"));
  bus_.registerService(QStringLiteral("org.kde.KWin"));
}

FakeKWin::~FakeKWin() {
  bus_.unregisterService(QStringLiteral("org.kde.KWin"));
  bus_.unregisterService(QStringLiteral("org.kde.kglobalaccel"));
  bus_.unregisterObject(QStringLiteral("/org/kde/KWin/ScreenShot2"));
  bus_.unregisterObject(QStringLiteral("/kglobalaccel"));
  // Each object is deleted in its own thread, between slot calls, and the destructor waits for
  // that. This needs the thread's event loop, so it comes before quit(), and state_ outlives both
  // objects.
  QMetaObject::invokeMethod(accel_, [this] { delete accel_; }, Qt::BlockingQueuedConnection);
  QMetaObject::invokeMethod(screenShot_, [this] { delete screenShot_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin"));
}

QString FakeKWin::Press(const QString& reading) {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.vistrel.Vistrel"),
                                                     QStringLiteral("/org/vistrel/Vistrel"),
                                                     QStringLiteral("org.vistrel.Vistrel1"), QStringLiteral("Pressed"));
  call << reading;
  // Events go on being processed during the wait, so a receiver living in the calling thread can
  // answer.
  const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui);
  return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

void FakeAccel::doRegister(const QStringList& actionId) {
  const std::lock_guard hold(state_.lock);
  state_.registered.push_back(actionId);
}

// One held key refuses the whole list with {0}; otherwise the keys come back as asked. An empty
// list, which lets the shortcut go, is recorded like the others.
QList<int> FakeAccel::setShortcut(const QStringList&, const QList<int>& keys, uint) {
  const std::lock_guard hold(state_.lock);
  state_.keysAsked.push_back(keys);
  for (const int key : keys) {
    for (const int held : state_.heldByOthers)
      if (key == held) return {0};
  }
  return keys;
}

QVariantMap FakeScreenShot::CaptureArea(int x, int y, uint width, uint height, const QVariantMap& options,
                                        const QDBusUnixFileDescriptor& pipe) {
  const std::lock_guard hold(state_.lock);
  state_.area = {x, y, int(width), int(height)};
  state_.options = options;
  if (state_.failWith) {
    // The error goes out as the reply to this call, so the empty map returned next is not sent.
    sendErrorReply(*state_.failWith, QStringLiteral("refused"));
    return {};
  }
  // Written before the answer, as a slow reader would make KWin wait.
  qsizetype done = 0;
  // A pipe takes a large picture in pieces, so each round goes on from what was already put: 1200
  // by 837 pixels are 4,017,600 bytes. The lock stays held until the reader has drained them.
  while (done < state_.pixels.size()) {
    const ssize_t put =
        ::write(pipe.fileDescriptor(), state_.pixels.constData() + done, std::size_t(state_.pixels.size() - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += put;
  }
  return state_.answer;
}

}  // namespace vistrel::kwin::testing
