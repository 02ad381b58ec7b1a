#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <mutex>
#include <optional>
#include <vector>

namespace vistrel::kwin::testing {

// What the fake has been asked and what it answers, shared between the
// test's thread and the fake's own.
struct FakeKWinState {
  std::mutex lock;
  // kglobalaccel: the actions registered, each setShortcut's keys, and the
  // keys another holds (answered [0]).
  std::vector<QStringList> registered;
  std::vector<QList<int>> keysAsked;
  std::vector<int> heldByOthers;
  // ScreenShot2: the picture CaptureArea writes, its answer's fields, or the
  // error it answers with.
  QByteArray pixels;
  QVariantMap answer;
  std::optional<QString> failWith;
  std::vector<int> area;
  QVariantMap options;
};

class FakeAccel;
class FakeScreenShot;

// KWin as far as the program talks to it, on a private bus: the names
// org.kde.KWin and org.kde.kglobalaccel, kglobalaccel's /kglobalaccel and
// ScreenShot2. Answers from a thread of its own, so the program's calls may
// wait for their answers while the fake writes into their pipes. Its
// connection is the one a press from KWin comes from.
class FakeKWin final : public QObject {
  Q_OBJECT

 public:
  explicit FakeKWin(const QString& busAddress);
  ~FakeKWin() override;

  FakeKWinState& State() { return state_; }
  // Pressed(reading) on the program's object, as the script's callDBus
  // sends it; the error's name, empty for an answer.
  QString Press(const QString& reading);

 private:
  FakeKWinState state_;
  QDBusConnection bus_;
  QThread thread_;
  FakeAccel* accel_ = nullptr;
  FakeScreenShot* screenShot_ = nullptr;
};

class FakeAccel final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KGlobalAccel")

 public:
  explicit FakeAccel(FakeKWinState& state) : state_(state) {}

 public Q_SLOTS:
  void doRegister(const QStringList& actionId);
  QList<int> setShortcut(const QStringList& actionId, const QList<int>& keys, uint flags);

 private:
  FakeKWinState& state_;
};

class FakeScreenShot final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")

 public:
  explicit FakeScreenShot(FakeKWinState& state) : state_(state) {}

 public Q_SLOTS:
  QVariantMap CaptureArea(int x, int y, uint width, uint height, const QVariantMap& options,
                          const QDBusUnixFileDescriptor& pipe);

 private:
  FakeKWinState& state_;
};

}  // namespace vistrel::kwin::testing
