#pragma once

#include <optional>
#include <string>

#include "hotkeys/cool_keys.h"
#include "platform/hotkey_platform.h"
#include "ui/shortcut.h"

namespace vistrel::ui {

// The hotkey entry field as the handlers see it.
class HotKeyField {
 public:
  virtual ~HotKeyField() = default;
  virtual TShortCut HotKey() const = 0;  // the field's combination, 0 when empty
  virtual void SetHotKey(TShortCut shortCut) = 0;
};

// Where the combination chosen with the change button is kept from one run to
// the next.
class HotKeyMemory {
 public:
  virtual ~HotKeyMemory() = default;
  // The combination kept (0: the user turned the hotkey off); nullopt when
  // none is, or what is kept names none.
  virtual std::optional<TShortCut> Recall() = 0;
  virtual void Keep(TShortCut shortCut) = 0;
};

// What the hotkey starts with instead of the form's own combination: the
// command line's, else the one kept by memory (when the system keeps one).
struct HotKeyStart {
  std::optional<TShortCut> chosen;
  HotKeyMemory* memory = nullptr;
};

// The capture hotkey behind the field: the window's creation calls Register,
// its change button calls Change. The registry holds at most this one entry.
//
// A combination the system refuses (another program holds it) raises an
// Error naming it, for the application's error box; the field then shows the
// combination that is active, or nothing when none is, so it never shows a
// hotkey that does not work. An empty field asks for no hotkey and is no
// refusal.
class CaptureHotKey {
 public:
  CaptureHotKey(TCoolKeys& coolKeys, HotKeyField& field, THotKeyEvent capture,
                HotKeyStart start = {});

  // Registers the field's combination, or the one start names (shown in the
  // field first); called once, on an empty registry.
  void Register();
  // Deletes the registry's first entry and adds the field's combination. When
  // that is refused, the combination that was active before is added back;
  // if even that is refused, the error names both. A combination that takes
  // (an empty field included) is kept for the next run.
  void Change();

  // The combination registered now, 0 when none is.
  TShortCut Active() const { return active_; }

 private:
  bool TryAdd(TShortCut shortCut);

  TCoolKeys& coolKeys_;
  HotKeyField& field_;
  THotKeyEvent capture_;
  HotKeyStart start_;
  TShortCut active_ = 0;
};

// The error box's text for hotkeys the system took back after granting them
// (platform::HotKeysLost): worded as any refusal, one line per combination.
std::string LostHotKeysText(const platform::HotKeysLost& lost);

}  // namespace vistrel::ui
