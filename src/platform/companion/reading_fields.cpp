/*
 * Turns a companion's JSON text into fields of a ScreenReading and raises Error at the first value
 * that does not fit. Document yields the object, ReadDesktop takes the shared fields out of it,
 * and every number passes through WholeNumber. SetForeground searches the reading's window list,
 * so that list has to be filled before the call.
 */
#include "platform/companion/reading_fields.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

#include "support/errors.h"

namespace vistrel::companion {

void ReadingFields::Malformed(const std::string& what) const {
  // malformedText_ is a pointer and not a copy, so the text has to live as long as this object.
  throw Error(std::string(malformedText_) + " (" + what + ")");
}

QJsonObject ReadingFields::Document(std::string_view json) const {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
  if (error.error != QJsonParseError::NoError) Malformed(error.errorString().toStdString());
  if (!document.isObject()) Malformed("not an object");
  return document.object();
}

// JSON numbers are doubles: only whole numbers in range are taken.
std::int64_t ReadingFields::WholeNumber(const QJsonValue& value, double low, double high, const char* what) const {
  // Anything but a number becomes NaN, and the range test is written as a negation so that NaN
  // fails it too. 12.0 passes, 12.5 fails at trunc. The range has to be tested before the cast,
  // which is undefined for a double that does not fit.
  const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
  if (!value.isDouble() || !(number >= low && number <= high) || std::trunc(number) != number)
    Malformed(std::string(what) + " is not a whole number in range");
  return static_cast<std::int64_t>(number);
}

std::int32_t ReadingFields::Coordinate(const QJsonValue& value, const char* what) const {
  return static_cast<std::int32_t>(WholeNumber(value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(), what));
}

std::uint64_t ReadingFields::Identifier(const QJsonValue& value, const char* what) const {
  if (value.isUndefined() || value.isNull()) return 0;
  // The bound is 2^53 - 1. From 2^53 on, neighbouring whole numbers share a double, and two
  // identifiers could become one.
  return static_cast<std::uint64_t>(WholeNumber(value, 0, 9007199254740991.0, what));
}

Rect ReadingFields::RectOf(const QJsonValue& value, const char* what) const {
  // toArray gives an empty array for any other type, so the size is tested before an edge is read.
  const QJsonArray edges = value.toArray();
  if (!value.isArray() || edges.size() != 4) Malformed(std::string(what) + " is not [l, t, r, b]");
  return Rect{Coordinate(edges[0], what), Coordinate(edges[1], what), Coordinate(edges[2], what),
              Coordinate(edges[3], what)};
}

bool ReadingFields::Flag(const QJsonObject& object, const char* key) const {
  const QJsonValue value = object.value(QLatin1String(key));
  // Only a missing key counts as false; an explicit null is no bool and raises.
  if (value.isUndefined()) return false;
  if (!value.isBool()) Malformed(std::string(key) + " is not true or false");
  return value.toBool();
}

void ReadingFields::ReadDesktop(const QJsonObject& object, platform::ScreenReading& reading) const {
  // The desktop is required: a missing key gives an undefined value, which RectOf refuses.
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
}

void SetForeground(platform::ScreenReading& reading, platform::WindowHandle focus) {
  // Set before the search, so a focus that is not listed still leaves its handle.
  // foregroundListedAs is written only on a match.
  reading.foreground.handle = focus;
  for (const platform::ListedWindow& window : reading.windows) {
    if (focus != 0 && window.handle == focus) {
      reading.foreground = window;
      reading.foregroundListedAs = focus;
      return;
    }
  }
}

}  // namespace vistrel::companion
