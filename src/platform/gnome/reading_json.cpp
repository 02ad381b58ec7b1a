#include "platform/gnome/reading_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

#include "platform/gnome/companion_texts.h"
#include "support/errors.h"

namespace vistrel::gnome {
namespace {

[[noreturn]] void Malformed(const std::string& what) {
  throw Error(std::string(kMalformedReading) + " (" + what + ")");
}

// JSON numbers are doubles: only whole numbers in range are taken.
std::int64_t WholeNumber(const QJsonValue& value, double low, double high, const char* what) {
  const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
  if (!value.isDouble() || !(number >= low && number <= high) || std::trunc(number) != number)
    Malformed(std::string(what) + " is not a whole number in range");
  return static_cast<std::int64_t>(number);
}

std::int32_t Coordinate(const QJsonValue& value, const char* what) {
  return static_cast<std::int32_t>(WholeNumber(value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), what));
}

// Ids and process numbers: below 2^53, where doubles stay exact.
std::uint64_t Identifier(const QJsonValue& value, const char* what) {
  if (value.isUndefined() || value.isNull()) return 0;
  return static_cast<std::uint64_t>(WholeNumber(value, 0, 9007199254740991.0, what));
}

Rect RectOf(const QJsonValue& value, const char* what) {
  const QJsonArray edges = value.toArray();
  if (!value.isArray() || edges.size() != 4) Malformed(std::string(what) + " is not [l, t, r, b]");
  return Rect{Coordinate(edges[0], what), Coordinate(edges[1], what), Coordinate(edges[2], what),
              Coordinate(edges[3], what)};
}

bool Flag(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) return false;
  if (!value.isBool()) Malformed(std::string(key) + " is not true or false");
  return value.toBool();
}

bool IsMenuType(const QString& type) {
  return type == QLatin1String("DROPDOWN_MENU") || type == QLatin1String("POPUP_MENU") ||
         type == QLatin1String("MENU") || type == QLatin1String("COMBO");
}

// Windows that have a title bar in the user's eyes, drawn by the shell or by
// the program (client-side decorations leave "decorated" false): never a
// popup of another window.
bool IsCaptionedType(const QString& type) {
  return type == QLatin1String("NORMAL") || type == QLatin1String("DIALOG") ||
         type == QLatin1String("MODAL_DIALOG");
}

platform::ListedWindow WindowOf(const QJsonValue& value) {
  if (!value.isObject()) Malformed("a window is not an object");
  const QJsonObject object = value.toObject();
  const std::uint64_t id = Identifier(object.value(QLatin1String("id")), "id");
  if (id == 0) Malformed("a window has no id");
  const QString type = object.value(QLatin1String("type")).toString();
  platform::ListedWindow window;
  window.handle = static_cast<platform::WindowHandle>(id);
  platform::WindowFacts facts;
  facts.shown = Flag(object, "shown");
  facts.captioned = Flag(object, "decorated") || IsCaptionedType(type);
  facts.process = Identifier(object.value(QLatin1String("pid")), "pid");
  facts.owner = static_cast<platform::WindowHandle>(
      Identifier(object.value(QLatin1String("transientFor")), "transientFor"));
  // A menu that is not shown is a closed one.
  if (facts.shown && IsMenuType(type)) window.className = platform::kMenuWindowClass;
  window.facts = facts;
  window.bounds = RectOf(object.value(QLatin1String("frame")), "frame");
  window.visibleFrame = window.bounds;
  return window;
}

}  // namespace

platform::ScreenReading ParseReading(std::string_view json) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
  if (error.error != QJsonParseError::NoError) Malformed(error.errorString().toStdString());
  if (!document.isObject()) Malformed("not an object");
  const QJsonObject object = document.object();

  platform::ScreenReading reading;
  reading.desktop = RectOf(object.value(QLatin1String("desktop")), "desktop");
  const QJsonValue monitors = object.value(QLatin1String("monitors"));
  if (!monitors.isUndefined() && !monitors.isArray()) Malformed("monitors is not a list");
  for (const QJsonValue& monitor : monitors.toArray()) reading.monitors.push_back(RectOf(monitor, "monitor"));

  const QJsonValue cursor = object.value(QLatin1String("cursor"));
  if (!cursor.isUndefined()) {
    const QJsonArray point = cursor.toArray();
    if (!cursor.isArray() || point.size() != 2) Malformed("cursor is not [x, y]");
    reading.cursor = {0, Coordinate(point[0], "cursor"), Coordinate(point[1], "cursor")};
  }

  const QJsonValue windows = object.value(QLatin1String("windows"));
  if (!windows.isArray()) Malformed("windows is not a list");
  for (const QJsonValue& window : windows.toArray()) reading.windows.push_back(WindowOf(window));

  const auto focus =
      static_cast<platform::WindowHandle>(Identifier(object.value(QLatin1String("focus")), "focus"));
  reading.foreground.handle = focus;
  for (const platform::ListedWindow& window : reading.windows) {
    if (focus != 0 && window.handle == focus) {
      reading.foreground = window;
      reading.foregroundListedAs = focus;
      break;
    }
  }
  return reading;
}

}  // namespace vistrel::gnome
