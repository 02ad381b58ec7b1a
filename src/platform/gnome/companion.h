#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>

#include "support/rect.h"

namespace vistrel::gnome {

inline constexpr const char* kShellService = "org.gnome.Shell";
inline constexpr const char* kCompanionPath = "/org/vistrel/Companion";
inline constexpr const char* kCompanionInterface = "org.vistrel.Companion1";
// The version of the calls this program makes; Hello gives the extension's.
inline constexpr std::uint32_t kCompanionVersion = 2;

struct HelloAnswer {
  std::uint32_t version = 0;
  std::string shellVersion;
};

// The program's side of the GNOME Shell extension that lists the windows,
// takes the pictures, holds the hotkeys and the clipboard for it: one D-Bus
// object inside the shell, called on the session bus. Each call waits for
// its answer (the shell answers from its own loop, which Vistrel never
// holds); a failed one raises CompanionError with a text for the user.
// Also keeps the newest press's token, which the extension asks back of
// every call a capture makes.
class Companion {
 public:
  // service: the shell's bus name; a test's stand-in takes another.
  explicit Companion(QDBusConnection bus, QString service = QString::fromLatin1(kShellService));

  QDBusConnection& Bus() { return bus_; }
  const QString& Service() const { return service_; }

  HelloAnswer Hello();
  // 0 when the shell refused the accelerator.
  std::uint32_t GrabAccelerator(const std::string& accelerator);
  bool UngrabAccelerator(std::uint32_t grab);
  std::string ReadScreen();
  // The extension writes a PNG of area into the pipe and closes it; false
  // when it refused.
  bool GrabArea(const Rect& area, const QDBusUnixFileDescriptor& pipe);
  // The extension reads a PNG from the pipe to its end and offers it.
  bool SetClipboard(const QDBusUnixFileDescriptor& pipe);

  void SetPressToken(std::string token) { pressToken_ = std::move(token); }
  const std::string& PressToken() const { return pressToken_; }

 private:
  // The answer's arguments, checked against signature; raises
  // CompanionError for an error answer or another signature.
  QList<QVariant> Call(const char* method, const QList<QVariant>& arguments, const char* signature);

  QDBusConnection bus_;
  QString service_;
  std::string pressToken_;
};

// Raises CompanionError for an error answer.
void ThrowIfError(const QDBusMessage& reply);

}  // namespace vistrel::gnome
