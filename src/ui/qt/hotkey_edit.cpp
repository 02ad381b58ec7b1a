#include "ui/qt/hotkey_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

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

HotKeyFieldValue WithModifiers(std::uint8_t modifiers, std::uint8_t vk) {
  return static_cast<HotKeyFieldValue>((modifiers << 8) | vk);
}

}  // namespace

THotKey::THotKey(QWidget* parent, THKInvalidKeys invalidKeys, THKModifiers modifiers)
    : QLineEdit(parent), invalidKeys_(invalidKeys), modifiers_(modifiers) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(false);
  setDragEnabled(false);
  Show();
}

TShortCut THotKey::HotKey() const { return FieldValueToShortCut(value_); }

void THotKey::SetHotKey(TShortCut shortCut) {
  value_ = ShortCutToFieldValue(shortCut);
  typing_ = 0;
  Show();
}

void THotKey::keyPressEvent(QKeyEvent* event) {
  const std::uint8_t vk = VirtualKeyOfQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  if (vk == kVkBack || vk == kVkDelete) {
    value_ = 0;
    typing_ = 0;
  } else if (FieldModifierOfKey(vk)) {
    // A new combination starts: while only modifiers are held the field
    // shows them alone, as the Windows control does.
    typing_ = HeldModifiers(*event, vk, true);
  } else if (IsNotTaken(vk)) {
    event->ignore();
    return;
  } else {
    value_ = ApplyHotKeyRule(WithModifiers(HeldModifiers(*event, vk, true), vk), invalidKeys_, modifiers_);
    typing_ = 0;
  }
  event->accept();
  Show();
}

void THotKey::keyReleaseEvent(QKeyEvent* event) {
  const std::uint8_t vk = VirtualKeyOfQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  // Releasing modifiers before any key completes them shows what is still
  // held, and at the end the combination the field holds again.
  if (FieldModifierOfKey(vk) && typing_) {
    typing_ = HeldModifiers(*event, vk, false);
    Show();
  }
  event->accept();
}

void THotKey::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The caret stays at the end, where the Windows control keeps it.
  end(false);
}

void THotKey::focusOutEvent(QFocusEvent* event) {
  // Modifiers still held when the focus leaves (Shift of Shift+Tab) were no
  // combination.
  typing_ = 0;
  Show();
  QLineEdit::focusOutEvent(event);
}

void THotKey::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void THotKey::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void THotKey::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void THotKey::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void THotKey::Show() {
  // An empty field reads "None", as the Windows control's does.
  const HotKeyFieldValue shown = typing_ ? WithModifiers(typing_, 0) : value_;
  const std::string text = shown == 0 ? "None" : ShortCutText(FieldValueToShortCut(shown));
  setText(QString::fromStdString(text));
  end(false);
}

}  // namespace vistrel::ui
