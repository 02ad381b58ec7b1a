/*
 * Builds the capture's ScreenReading from the companion's JSON text. The shared ReadingFields
 * object checks the document and reads the desktop part, WindowOf converts the windows one by one,
 * and the focused window is set last, once the list is filled. A malformed part fails the whole
 * reading; no window is skipped.
 */
#include "platform/gnome/reading_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/companion/reading_fields.h"
#include "platform/gnome/companion_texts.h"

namespace vistrel::gnome {
namespace {

// The code after each Malformed call relies on it raising and not returning.
const companion::ReadingFields kFields(kMalformedReading);

// Decides the menu class, which WindowOf gives only to windows that are also shown.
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
  // Checked first because toObject would turn any other value into an empty object.
  if (!value.isObject()) kFields.Malformed("a window is not an object");
  const QJsonObject object = value.toObject();
  const std::uint64_t id = kFields.Identifier(object.value(QLatin1String("id")), "id");
  // Zero cannot stand for a window here, while transientFor and focus are not held to this.
  if (id == 0) kFields.Malformed("a window has no id");
  // A missing type reads as an empty string, which is neither a menu nor captioned.
  const QString type = object.value(QLatin1String("type")).toString();
  platform::ListedWindow window;
  window.handle = static_cast<platform::WindowHandle>(id);
  platform::WindowFacts facts;
  facts.shown = kFields.Flag(object, "shown");
  // A NORMAL window with "decorated" false still counts as captioned; an unlisted type does so
  // only when decorated.
  facts.captioned = kFields.Flag(object, "decorated") || IsCaptionedType(type);
  facts.process = kFields.Identifier(object.value(QLatin1String("pid")), "pid");
  facts.owner = static_cast<platform::WindowHandle>(
      kFields.Identifier(object.value(QLatin1String("transientFor")), "transientFor"));
  // A menu that is not shown is a closed one.
  if (facts.shown && IsMenuType(type)) window.className = platform::kMenuWindowClass;
  window.facts = facts;
  window.bounds = kFields.RectOf(object.value(QLatin1String("frame")), "frame");
  window.visibleFrame = window.bounds;
  return window;
}

}  // namespace

platform::ScreenReading ParseReading(std::string_view json) {
  const QJsonObject object = kFields.Document(json);
  platform::ScreenReading reading;
  kFields.ReadDesktop(object, reading);

  const QJsonValue windows = object.value(QLatin1String("windows"));
  // Without this check toArray would make a missing list look like a screen with no windows.
  if (!windows.isArray()) kFields.Malformed("windows is not a list");
  // Keeps the order of the list, topmost first.
  for (const QJsonValue& window : windows.toArray()) reading.windows.push_back(WindowOf(window));

  const auto focus =
      static_cast<platform::WindowHandle>(kFields.Identifier(object.value(QLatin1String("focus")), "focus"));
  companion::SetForeground(reading, focus);
  return reading;
}

}  // namespace vistrel::gnome
