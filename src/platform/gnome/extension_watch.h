#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/gnome/companion.h"

namespace vistrel::gnome {

// Tells when the shell turns the extension off while the program runs (the
// user in GNOME's Extensions app, an update of the extension): its grabs go
// with it, so the hotkey no longer reaches the program, which should say so
// rather than wait for presses that never come. And when it is on again
// after that, so the program can grab its hotkey anew.
class ExtensionWatch final : public QObject {
  Q_OBJECT

 public:
  // Raises CompanionError when the bus refuses to deliver the signal.
  ExtensionWatch(Companion& companion, std::function<void()> turnedOff, std::function<void()> onAgain);
  ~ExtensionWatch() override;

 private Q_SLOTS:
  void Changed(const QString& uuid, const QVariantMap& info);

 private:
  Companion& companion_;
  std::function<void()> turnedOff_;
  std::function<void()> onAgain_;
  bool off_ = false;
};

}  // namespace vistrel::gnome
