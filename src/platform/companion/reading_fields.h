#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_platform.h"
#include "support/rect.h"

namespace vistrel::companion {

// The fields both companions' readings of the screen share, read from their
// JSON with one set of checks: coordinates are whole numbers in range,
// rectangles [left, top, right, bottom], flags true or false. Every field
// that breaks them raises Error with the companion's own text for a reading
// it cannot read and what is wrong in brackets.
class ReadingFields {
 public:
  explicit ReadingFields(const char* malformedText) : malformedText_(malformedText) {}

  // The JSON text as an object.
  QJsonObject Document(std::string_view json) const;
  // "desktop", "monitors" (optional) and "cursor" ([x, y], optional; the
  // cursor's handle is 0: the compositor draws the pointer into the picture).
  void ReadDesktop(const QJsonObject& object, platform::ScreenReading& reading) const;

  std::int32_t Coordinate(const QJsonValue& value, const char* what) const;
  // Ids and process numbers: below 2^53, where doubles stay exact; 0 for
  // one that is missing or null.
  std::uint64_t Identifier(const QJsonValue& value, const char* what) const;
  Rect RectOf(const QJsonValue& value, const char* what) const;
  // False when the key is missing.
  bool Flag(const QJsonObject& object, const char* key) const;
  [[noreturn]] void Malformed(const std::string& what) const;

 private:
  std::int64_t WholeNumber(const QJsonValue& value, double low, double high, const char* what) const;

  const char* malformedText_;
};

// Makes the listed window focus names the reading's foreground window (a
// focus that is not listed is kept as a handle alone: only menus are then
// captured).
void SetForeground(platform::ScreenReading& reading, platform::WindowHandle focus);

}  // namespace vistrel::companion
