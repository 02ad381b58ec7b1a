#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

#include "support/errors.h"

namespace vistrel::kwin {

inline constexpr const char* kKWinService = "org.kde.KWin";
inline constexpr const char* kAccelService = "org.kde.kglobalaccel";
inline constexpr const char* kVistrelService = "org.vistrel.Vistrel";
inline constexpr const char* kVistrelPath = "/org/vistrel/Vistrel";
inline constexpr const char* kVistrelInterface = "org.vistrel.Vistrel1";

// A call to KWin (or kglobalaccel inside it) that failed, with what the user
// can do about it and the D-Bus error's name.
class KWinError : public Error {
 public:
  KWinError(std::string errorName, const std::string& text) : Error(text), errorName_(std::move(errorName)) {}
  const std::string& ErrorName() const { return errorName_; }

 private:
  std::string errorName_;
};

// The text for a D-Bus error's name and message.
std::string KWinErrorText(std::string_view errorName, std::string_view message);

// One method call on the session bus, waited for (KWin answers from its own
// loop, which Vistrel never holds). Raises KWinError for an error answer;
// gives the answer's arguments.
QList<QVariant> CallKWin(QDBusConnection& bus, const char* service, const char* path, const char* interface,
                         const char* method, const QList<QVariant>& arguments);

}  // namespace vistrel::kwin
