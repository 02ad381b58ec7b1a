#include "ui/hotkey_binding.h"

#include <string>
#include <utility>

#include "support/errors.h"
#include "support/messages.h"

namespace vistrel::ui {

namespace {

std::string RefusalText(TShortCut shortCut) {
  return FormatMessage(messages::kCannotRegisterHotKey, ShortCutText(shortCut));
}

// The combination as the field holds it, from what the registry gave the system.
TShortCut ShortCutOf(const platform::LostHotKey& hotKey) {
  TShortCut shortCut = static_cast<TShortCut>(hotKey.key & kShortCutKeyMask);
  if (hotKey.modifiers & platform::kModShift) shortCut |= scShift;
  if (hotKey.modifiers & platform::kModControl) shortCut |= scCtrl;
  if (hotKey.modifiers & platform::kModAlt) shortCut |= scAlt;
  return shortCut;
}

}  // namespace

CaptureHotKey::CaptureHotKey(TCoolKeys& coolKeys, HotKeyField& field, THotKeyEvent capture,
                             HotKeyStart start)
    : coolKeys_(coolKeys), field_(field), capture_(std::move(capture)), start_(start) {}

bool CaptureHotKey::TryAdd(TShortCut shortCut) {
  const KeyAndShift converted = ShortCutToKey(shortCut);
  if (coolKeys_.Add(converted.shift, converted.key, capture_) < 0) return false;
  active_ = shortCut;
  return true;
}

void CaptureHotKey::Register() {
  std::optional<TShortCut> startWith = start_.chosen;
  if (!startWith && start_.memory) startWith = start_.memory->Recall();
  if (startWith) field_.SetHotKey(*startWith);
  const TShortCut wanted = field_.HotKey();
  if (wanted == 0 || TryAdd(wanted)) return;
  field_.SetHotKey(active_);
  throw Error(RefusalText(wanted));
}

void CaptureHotKey::Change() {
  const TShortCut previous = std::exchange(active_, 0);
  // The old entry goes before the new one is tried, so choosing the active
  // combination again succeeds.
  coolKeys_.Delete(0);
  const TShortCut wanted = field_.HotKey();
  const auto keep = [&] {
    if (start_.memory) start_.memory->Keep(wanted);
  };
  if (wanted == 0) return keep();

  std::string refusal;
  try {
    if (TryAdd(wanted)) return keep();
    refusal = RefusalText(wanted);
    // That combination was ours a moment ago; only a program that took it in
    // between can refuse it now.
    if (previous != 0 && !TryAdd(previous)) {
      // Each line ends like a box of its own; the box adds the last ".".
      refusal += ".\n" + RefusalText(previous);
    }
  } catch (...) {
    field_.SetHotKey(active_);
    throw;
  }
  field_.SetHotKey(active_);
  throw Error(refusal);
}

std::string LostHotKeysText(const platform::HotKeysLost& lost) {
  std::string text;
  for (const platform::LostHotKey& hotKey : lost.Keys()) {
    // Each line ends like a box of its own; the box adds the last ".".
    if (!text.empty()) text += ".\n";
    text += RefusalText(ShortCutOf(hotKey));
  }
  return text;
}

}  // namespace vistrel::ui
