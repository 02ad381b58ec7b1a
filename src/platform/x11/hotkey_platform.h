#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hotkey_platform.h"
#include "platform/x11/display.h"
#include "platform/x11/key_events.h"
#include "platform/x11/press_filter.h"

namespace vistrel::x11 {

// System-wide hotkeys on X: a passive key grab on the root window for each
// combination (under every mix of Caps Lock, Num Lock and Scroll Lock), and
// the XInput 2 raw key events for the presses the grab never sees because
// another client (an open menu) holds the keyboard. Each press reaches the
// message window's handler once, as kWmHotKey with the identifier in wParam.
//
// Presses are delivered only from DispatchPendingEvents, which the UI's event
// loop calls on the main thread whenever the connection's socket is readable
// (a QSocketNotifier on Display::ConnectionFd()). Every round trip on the
// connection (registering a hotkey, a capture) can move events from the
// socket into Xlib's queue, where the socket no longer shows them; so the
// loop also dispatches, before it sleeps, while HasQueuedEvents() (Qt:
// QAbstractEventDispatcher::aboutToBlock).
// A combination is grabbed on every keycode that gives its keysym (Print
// sits on two in the standard maps); a letter or digit that the layout gives
// on no key (a Cyrillic layout alone) is grabbed where a US keyboard has it.
// When the keyboard mapping changes (a key moved to another keycode, a lock
// key to another modifier, another layout loaded) every registration is
// grabbed again on the keys that now give its keysym, under the lock masks
// the new map has; one that cannot be is no longer matched and
// DispatchPendingEvents raises platform::HotKeysLost for it.
//
// A grab that takes a press makes the server move the keyboard focus to the
// grab's window until the key is let go: the focused window gets a FocusOut,
// and Firefox rolls up every popup (menus, <select> lists, tooltips) on it.
// A grab on the focused window itself moves nothing. So while the modifiers
// of a combination are down, its mix of them under the lock keys on now
// (the one the next press is matched under) is grabbed on the focused
// window instead of the root, and on the root again once they change; a
// root grab would win over it, an ancestor's grab coming first. The key is
// held throughout: each move grabs the new window before it lets the old one
// go. While it is away the focused window is watched: should the focus move
// on, the mix follows it (a press typed in between reaches the new window).
// Should another client take that mix on the root while it is away, the
// combination is lost as at a mapping change, with platform::HotKeysLost.
// The platform must outlive its message windows.
class X11HotKeyPlatform final : public platform::HotKeyPlatform {
 public:
  explicit X11HotKeyPlatform(Display& display);
  // Releases every grab still held.
  ~X11HotKeyPlatform() override;
  X11HotKeyPlatform(const X11HotKeyPlatform&) = delete;
  X11HotKeyPlatform& operator=(const X11HotKeyPlatform&) = delete;

  // X needs no window to receive hotkeys: the handle names a handler. Its
  // destruction releases the hotkeys registered for it.
  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(
      platform::MessageHandler handler) override;
  // Nothing is done by default with a message; gives 0.
  std::intptr_t DefaultWindowProc(platform::WindowHandle window,
                                  const platform::WindowMessage& message) override;
  // False when the window is not one of ours, the key has no X keysym or is
  // not on the keyboard, the identifier or combination is already registered
  // here, or another client holds the combination (under any lock mix; what
  // was grabbed is released again).
  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override;

  // Reads every event queued on the connection, reading the socket too, and
  // hands each hotkey press to its window's handler, in order. Events that are
  // no key events (the screen code's, say) are dropped. A handler's error
  // leaves at once, with the press already counted; the events after it stay
  // queued in Xlib for the next call. So does platform::HotKeysLost, raised
  // once the hotkeys have followed a keyboard mapping change.
  void DispatchPendingEvents();
  // True when Xlib holds events already read from the socket.
  bool HasQueuedEvents() const;
  // False when the server lacks XInput 2.2: presses then arrive only while no
  // other client holds the keyboard.
  bool ReadsRawKeyEvents() const { return reader_.ReadsRawEvents(); }

 private:
  class Window;

  struct Registration {
    platform::WindowHandle window = 0;
    std::int32_t id = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t key = 0;
    std::vector<KeyCode> keycodes;  // every key that gives it (HotKeyKeycodes)
    unsigned mask = 0;  // the combination's X modifiers, without lock keys
    bool held = true;   // grabbed under every lock mix; false once lost to a remapping
    // The focused window that awayMask (one of the lock mixes) is grabbed on
    // instead of the root while the combination's modifiers are down; None
    // while every mix is on the root.
    ::Window away = None;
    unsigned awayMask = 0;
  };

  // True when the server granted the grab of every keycode under every one
  // of the masks on the window.
  bool Grab(const std::vector<KeyCode>& keycodes, const std::vector<unsigned>& masks,
            ::Window window);
  void Ungrab(const std::vector<KeyCode>& keycodes, const std::vector<unsigned>& masks,
              ::Window window);
  // Whether a registration other than except holds one of the keycodes under
  // the mask.
  bool HeldElsewhere(const std::vector<KeyCode>& keycodes, unsigned mask,
                     const Registration* except) const;
  // Every mix of the registration, on the root and where it is away.
  void Ungrab(const Registration& registration);
  std::vector<unsigned> GrabMasks(unsigned mask) const;
  // Puts each held registration's mixes where the modifier state now wants
  // them: the one in effect on the focused window while the combination's
  // modifiers are down, all on the root otherwise. Throws HotKeysLost for a
  // mix that cannot come back to the root.
  void Place();
  // Grabs the registration's mix on the window, then lets the root's go; it
  // stays on the root when the window refuses (gone, or held there).
  void Leave(Registration& registration, ::Window window, unsigned mix);
  // Grabs the away mix on the root again, then lets the window's go. False
  // when the root refuses it: the registration is then let go everywhere.
  bool ComeBack(Registration& registration);
  // The window with the keyboard focus; None when it is the root, None or
  // PointerRoot (the window under the pointer).
  ::Window FocusedWindow() const;
  // Whether some registration's mix is away on the window.
  bool IsAwayOn(::Window window) const;
  // Selects the focus and structure events of the window that a mix is away
  // on, and no longer those of the one watched before.
  void Watch(::Window window);
  // Whether the event tells that the keyboard focus may have left the
  // watched window: a focus change that no grab made, or its unmapping or end.
  bool FocusMayHaveMoved(const XEvent& event) const;
  void ReadLockMasks();
  // Ungrabs everything held under the old map, then grabs every
  // registration again under the new one; throws HotKeysLost for those that
  // were held and no longer are.
  void FollowKeyboardMapping();
  // Grabs the registration on every keycode that gives its key now. True
  // when the key is on the keyboard, no other registration holds the
  // combination and the server granted it under every lock mix. Registering
  // is the first grab.
  bool Regrab(Registration& registration);
  const Registration* Find(unsigned keycode, unsigned modifiers) const;
  void Deliver(const Registration& registration);
  void DestroyWindow(platform::WindowHandle window);

  Display& display_;
  KeyEventReader reader_;
  PressFilter filter_;
  std::array<unsigned, 3> lockMasks_{};  // Caps Lock, Num Lock, Scroll Lock
  unsigned lockUnion_ = 0;
  std::map<platform::WindowHandle, platform::MessageHandler> windows_;
  platform::WindowHandle nextWindow_ = 1;
  std::vector<Registration> registrations_;
  ::Window watched_ = None;
  // The modifier state the mixes were placed for; nullopt once something
  // else moved them (registering, a mapping change), for the next event.
  std::optional<unsigned> placedFor_;
};

}  // namespace vistrel::x11
