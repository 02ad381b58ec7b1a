#include "ui/qt/hotkey_edit.h"

#include <QKeyEvent>

#include "ui/qt/key_table.h"

namespace vistrel::ui {
namespace {

std::uint8_t FieldModifierOfKey(std::uint8_t vk) {
  switch (vk) {
    case kVkShift: return kFieldShift;
    case kVkControl: return kFieldControl;
    case kVkMenu: return kFieldAlt;
    default: return 0;
  }
}

// The modifiers held with this event. X reports the state from before the
// event, so a modifier key's own press or release is added or taken here.
std::uint8_t HeldModifiers(const QKeyEvent& event, std::uint8_t vk, bool pressed) {
  const Qt::KeyboardModifiers held = event.modifiers();
  std::uint8_t modifiers = 0;
  if (held & Qt::ShiftModifier) modifiers |= kFieldShift;
  if (held & Qt::ControlModifier) modifiers |= kFieldControl;
  if (held & Qt::AltModifier) modifiers |= kFieldAlt;
  const std::uint8_t own = FieldModifierOfKey(vk);
  return pressed ? (modifiers | own) : (modifiers & ~own);
}

bool IsNotTaken(std::uint8_t vk) {
  return vk == 0 || vk == 0x09 || vk == 0x0D || vk == 0x1B || vk == 0x20;
}

HotKeyFieldValue ModifiersOnly(std::uint8_t modifiers) {
  return static_cast<HotKeyFieldValue>(modifiers << 8);
}

}  // namespace

THotKey::THotKey(QWidget* parent, THKInvalidKeys invalidKeys, THKModifiers modifiers)
    : QLineEdit(parent), invalidKeys_(invalidKeys), modifiers_(modifiers) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setFocusPolicy(Qt::StrongFocus);
  Show();
}

TShortCut THotKey::HotKey() const { return FieldValueToShortCut(value_); }

void THotKey::SetHotKey(TShortCut shortCut) {
  value_ = ShortCutToFieldValue(shortCut);
  Show();
}

void THotKey::keyPressEvent(QKeyEvent* event) {
  const std::uint8_t vk = VirtualKeyOfQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  if (vk == kVkBack || vk == kVkDelete) {
    value_ = 0;
  } else if (FieldModifierOfKey(vk)) {
    // A new combination starts: while only modifiers are held the field
    // shows them alone, as the Windows control does.
    value_ = ModifiersOnly(HeldModifiers(*event, vk, true));
  } else if (IsNotTaken(vk)) {
    event->ignore();
    return;
  } else {
    const auto typed = static_cast<HotKeyFieldValue>(ModifiersOnly(HeldModifiers(*event, vk, true)) | vk);
    value_ = ApplyHotKeyRule(typed, invalidKeys_, modifiers_);
  }
  event->accept();
  Show();
}

void THotKey::keyReleaseEvent(QKeyEvent* event) {
  const std::uint8_t vk = VirtualKeyOfQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  // Releasing modifiers before any key completes them leaves what is still
  // held (nothing, at the end); a complete combination stays as it is.
  if (FieldModifierOfKey(vk) && (value_ & 0xFF) == 0) {
    value_ = ModifiersOnly(HeldModifiers(*event, vk, false));
    Show();
  }
  event->accept();
}

void THotKey::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The caret stays at the end, where the Windows control keeps it.
  end(false);
}

void THotKey::Show() {
  // An empty field reads "None", as the Windows control's does.
  const std::string text = value_ == 0 ? "None" : ShortCutText(FieldValueToShortCut(value_));
  setText(QString::fromStdString(text));
  end(false);
}

}  // namespace vistrel::ui
