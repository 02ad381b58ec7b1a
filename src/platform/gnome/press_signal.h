#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gnome/companion.h"

namespace vistrel::gnome {

// The companion's Pressed signal, sent to this program's connection alone,
// handed to a function on the main thread from Qt's loop.
class PressSignal final : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(std::uint32_t grab, const std::string& token)>;
  // Raises CompanionError when the bus refuses to deliver the signal.
  PressSignal(Companion& companion, Handler handler);
  ~PressSignal() override;

 private Q_SLOTS:
  void Pressed(uint grab, const QString& token);

 private:
  Companion& companion_;
  Handler handler_;
};

}  // namespace vistrel::gnome
