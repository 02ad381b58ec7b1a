#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>

#include "platform/x11/press_filter.h"

namespace vistrel::x11 {

// A key going down or up, with the modifier state it was pressed under.
struct KeyEvent {
  KeySource source = KeySource::kCore;
  bool press = false;
  unsigned keycode = 0;
  std::uint32_t time = 0;
  unsigned modifiers = 0;
};

// Reads key events off one connection: the core events of our own grabs, and
// (when the server has XInput 2.2 and XKB) the raw key events of every
// keyboard, which still arrive while another client holds the keyboard.
//
// Raw events carry no modifier state. Counting raw Shift/Ctrl/Alt events
// goes wrong (releases are missing while our own grab is active, and come
// twice through XTest), so the state is XKB's: read once at the start, then
// followed through the XKB state events, which arrive in order with the key
// events and during grabs too.
//
// It also notices the keyboard mapping changing under the program (xmodmap
// moving a key or a lock key to another modifier, setxkbmap loading another
// keyboard): the keycodes and lock masks of every grab are then stale.
class KeyEventReader {
 public:
  // Selects the raw key and XKB state events on the root window; without
  // them, says so on stderr and reads core events only.
  KeyEventReader(::Display* display, ::Window root);
  ~KeyEventReader();
  KeyEventReader(const KeyEventReader&) = delete;
  KeyEventReader& operator=(const KeyEventReader&) = delete;

  bool ReadsRawEvents() const { return rawEvents_; }
  // The modifier state (the bits of a core event's state) as XKB last
  // reported it, lock keys included; always 0 without raw events.
  unsigned Modifiers() const { return modifiers_; }

  // The key event that event is, if any. Keeps the modifier state and Xlib's
  // copy of the keyboard map current; every other event gives nothing.
  std::optional<KeyEvent> Read(XEvent& event);
  // True once after Read met a change of the keys' symbols or of the
  // modifier map: keycodes looked up before it may name other keys now.
  bool TakeMappingChange();

 private:
  bool SelectXkbEvents();
  bool SelectRawEvents();

  ::Display* display_;
  ::Window root_;
  bool xkb_ = false;
  bool rawEvents_ = false;
  bool mappingChanged_ = false;
  int xinputOpcode_ = 0;
  int xkbEventBase_ = 0;
  unsigned modifiers_ = 0;
};

}  // namespace vistrel::x11
