#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::gnome::testing {

// What the fake has been asked and what it answers with, shared between the
// test's thread and the fake's own.
struct FakeShellState {
  std::mutex lock;
  // Companion side.
  std::string token;                   // the press the calls must name
  std::vector<std::string> grabbed;    // accelerators asked for
  std::vector<std::uint32_t> ungrabbed;
  std::uint32_t nextGrab = 41;
  std::vector<std::string> refused;    // accelerators answered with 0
  std::string reading;                 // ReadScreen's answer
  QByteArray picture;                  // what GrabArea writes into the pipe
  bool grabAreaDone = true;
  std::vector<int> area;               // x, y, width, height of the last GrabArea
  QByteArray clipboard;                // what SetClipboard read
  std::optional<QString> failWith;     // every companion call answers this error
  // Shell side: GetExtensionInfo's state (none: {}), and whether
  // EnableExtension makes the companion appear.
  std::optional<double> extensionState;
  bool enableWorks = true;
  int enableCalls = 0;
  QString shellVersion = QStringLiteral("43.9");
};

class FakeCompanion;

// GNOME Shell as far as the program talks to it, on a private bus: the
// companion's object (once the extension runs) and org.gnome.Shell's own
// Extensions interface and ShellVersion property. Answers from a thread of
// its own, so the program's calls may wait for their answers while the fake
// writes into their pipes.
class FakeShell final : public QObject {
  Q_OBJECT

 public:
  // companionRuns: the extension's object is there from the start.
  FakeShell(const QString& busAddress, bool companionRuns);
  ~FakeShell() override;

  FakeShellState& State() { return state_; }
  // The companion's Pressed signal, to the program's connection alone.
  void Press(const QString& destination, std::uint32_t grab, const std::string& token);
  // Makes the extension's object appear (on the fake's thread).
  void StartCompanion();

 private:
  FakeShellState state_;
  QDBusConnection bus_;
  QThread thread_;
  FakeCompanion* companion_ = nullptr;
  QObject* shell_ = nullptr;
};

// The extension's object.
class FakeCompanion final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vistrel.Companion1")

 public:
  explicit FakeCompanion(FakeShellState& state) : state_(state) {}

 public Q_SLOTS:
  uint Hello(QString& shellVersion);
  uint GrabAccelerator(const QString& accelerator);
  bool UngrabAccelerator(uint grab);
  QString ReadScreen(const QString& token);
  bool GrabArea(const QString& token, int x, int y, int width, int height, const QDBusUnixFileDescriptor& pipe);
  bool SetClipboard(const QString& token, const QDBusUnixFileDescriptor& pipe);

 private:
  // True (and an error answer sent) when the call must fail.
  bool Refuses(const QString* token);

  FakeShellState& state_;
};

// org.gnome.Shell.Extensions on /org/gnome/Shell.
class FakeExtensions final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
  Q_PROPERTY(bool UserExtensionsEnabled READ UserExtensionsEnabled)

 public:
  FakeExtensions(QObject* parent, FakeShellState& state, FakeShell& shell)
      : QDBusAbstractAdaptor(parent), state_(state), shell_(shell) {}
  bool UserExtensionsEnabled() const { return true; }

 public Q_SLOTS:
  QVariantMap GetExtensionInfo(const QString& uuid);
  bool EnableExtension(const QString& uuid);

 private:
  FakeShellState& state_;
  FakeShell& shell_;
};

// org.gnome.Shell's ShellVersion property on /org/gnome/Shell.
class FakeShellInterface final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell")
  Q_PROPERTY(QString ShellVersion READ ShellVersion)

 public:
  FakeShellInterface(QObject* parent, FakeShellState& state) : QDBusAbstractAdaptor(parent), state_(state) {}
  QString ShellVersion() const;

 private:
  FakeShellState& state_;
};

}  // namespace vistrel::gnome::testing
