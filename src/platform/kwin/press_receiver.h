#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace vistrel::kwin {

// The program's own object on the session bus, which the companion script
// calls at each press: org.vistrel.Vistrel, /org/vistrel/Vistrel, method
// Pressed(s reading) of org.vistrel.Vistrel1. Anyone on the bus can call
// it, and a press makes a capture of the screen, so only KWin's own calls
// are taken: the caller must be the connection that owns org.kde.KWin now.
// Any other caller is answered AccessDenied and nothing else happens. The
// press is handed to the function from Qt's loop, after the answer has
// gone (KWin does not wait for it). The name and the object are this
// object's from construction to destruction.
class PressReceiver final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.vistrel.Vistrel1")

 public:
  using Handler = std::function<void(const std::string& reading)>;
  // Raises Error when the bus name is taken (another Vistrel runs) or the
  // bus refuses the object.
  PressReceiver(QDBusConnection bus, Handler handler);
  ~PressReceiver() override;

 public Q_SLOTS:
  Q_SCRIPTABLE void Pressed(const QString& reading);

 private:
  bool FromKWin() const;

  QDBusConnection bus_;
  Handler handler_;
};

}  // namespace vistrel::kwin
