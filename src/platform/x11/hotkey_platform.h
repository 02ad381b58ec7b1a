#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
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
  };

  // True when the server granted the grab of every keycode under every one
  // of the masks.
  bool Grab(const std::vector<KeyCode>& keycodes, const std::vector<unsigned>& masks);
  // Whether a registration other than except holds one of the keycodes under
  // the mask.
  bool HeldElsewhere(const std::vector<KeyCode>& keycodes, unsigned mask,
                     const Registration* except) const;
  void Ungrab(const Registration& registration);
  std::vector<unsigned> GrabMasks(unsigned mask) const;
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
};

}  // namespace vistrel::x11
