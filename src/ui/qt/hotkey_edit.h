#pragma once

#include <QLineEdit>

#include "ui/hotkey_binding.h"
#include "ui/shortcut.h"

namespace vistrel::ui {

// HotKey1: a hot-key entry field that behaves like the Windows control. It
// shows the combination being typed ("Ctrl + " while only Ctrl is held,
// "Ctrl + F1" once a key completes it) and keeps showing the last complete
// one, applies the form's rule for invalid modifier sets (Ctrl is added to a
// bare key or to Shift alone), and is cleared by Backspace or Delete. Tab
// still moves the focus; Enter, Escape and Space are not taken as keys.
// Modifiers held without a key are only shown: the value stays the last
// complete combination, so Shift+Tab out of the field keeps it.
class THotKey final : public QLineEdit, public HotKeyField {
 public:
  THotKey(QWidget* parent, THKInvalidKeys invalidKeys, THKModifiers modifiers);

  TShortCut HotKey() const override;
  void SetHotKey(TShortCut shortCut) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // The mouse only gives the field the focus: no selection, no pasting of
  // the X selection with the middle button, no dragging text in or out.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Show();

  THKInvalidKeys invalidKeys_;
  THKModifiers modifiers_;
  HotKeyFieldValue value_ = 0;
  std::uint8_t typing_ = 0;  // field modifier flags held since the last key
};

}  // namespace vistrel::ui
