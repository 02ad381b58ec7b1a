/*
 * Turns the script's JSON into a ScreenReading, replacing KWin's text ids with numeric handles.
 * The first loop over the windows numbers them and fills in their facts, noting each transientFor
 * text aside. Owners, and then the focus, are looked up once the table of ids is complete.
 */
#include "platform/kwin/reading_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/companion/reading_fields.h"
#include "platform/kwin/kwin_texts.h"

namespace vistrel::kwin {
namespace {

const companion::ReadingFields kFields(kMalformedReading);

// Missing and null both come back as empty text, which leaves it to the caller whether the id is
// required.
QString IdText(const QJsonValue& value, const char* what) {
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isString()) kFields.Malformed(std::string(what) + " is not text");
  return value.toString();
}

}  // namespace

platform::ScreenReading ParseKWinReading(std::string_view json) {
  const QJsonObject object = kFields.Document(json);
  platform::ScreenReading reading;
  kFields.ReadDesktop(object, reading);

  const QJsonValue windows = object.value(QLatin1String("windows"));
  if (!windows.isArray()) kFields.Malformed("windows is not a list");
  QHash<QString, platform::WindowHandle> handles;
  QList<QString> owners;
  for (const QJsonValue& value : windows.toArray()) {
    if (!value.isObject()) kFields.Malformed("a window is not an object");
    const QJsonObject window = value.toObject();
    const QString id = IdText(window.value(QLatin1String("id")), "id");
    if (id.isEmpty()) kFields.Malformed("a window has no id");
    // Counting from 1 keeps 0 free for "no window": the first window gets 1, the third 3.
    const platform::WindowHandle handle = reading.windows.size() + 1;
    handles.insert(id, handle);

    platform::ListedWindow listed;
    listed.handle = handle;
    platform::WindowFacts facts;
    facts.shown = kFields.Flag(window, "shown");
    const bool popup = kFields.Flag(window, "popup");
    facts.captioned = kFields.Flag(window, "decorated") || !popup;
    facts.process = kFields.Identifier(window.value(QLatin1String("pid")), "pid");
    // A menu that is not shown is a closed one.
    if (facts.shown && kFields.Flag(window, "menu")) listed.className = platform::kMenuWindowClass;
    listed.facts = facts;
    listed.bounds = kFields.RectOf(window.value(QLatin1String("frame")), "frame");
    listed.visibleFrame = listed.bounds;
    reading.windows.push_back(listed);
    // Pushed once per window, right after the window itself, so that index i means the same window
    // in both lists below.
    owners.push_back(IdText(window.value(QLatin1String("transientFor")), "transientFor"));
  }
  // Transient for a window listed after it (or not at all): only now known.
  for (qsizetype i = 0; i < owners.size(); ++i)
    reading.windows[static_cast<std::size_t>(i)].facts->owner = handles.value(owners[i], 0);

  companion::SetForeground(reading, handles.value(IdText(object.value(QLatin1String("focus")), "focus"), 0));
  return reading;
}

}  // namespace vistrel::kwin
