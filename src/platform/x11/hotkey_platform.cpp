#include "platform/x11/hotkey_platform.h"

#include <X11/keysym.h>

#include <algorithm>
#include <utility>

#include "platform/x11/error_trap.h"
#include "platform/x11/grab_modifiers.h"
#include "platform/x11/key_positions.h"
#include "platform/x11/virtual_key_table.h"

namespace vistrel::x11 {
namespace {

// The modifier bit the keyboard map puts a lock key on; 0 when it is on none.
unsigned ModifierOfKey(::Display* display, const XModifierKeymap& map, KeySym keySym) {
  const KeyCode keycode = XKeysymToKeycode(display, keySym);
  // Unused slots of the modifier map hold 0, so a missing key would match one of them.
  if (keycode == 0) return 0;
  // The map is one array with max_keypermod slots per modifier; a key found in row 4 gives 1 << 4
  // = 16, which is Mod2Mask.
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < map.max_keypermod; ++i)
      if (map.modifiermap[modifier * map.max_keypermod + i] == keycode) return 1u << modifier;
  return 0;
}

}  // namespace

// Ties a handle to its owner's records: destroying the object drops the handler and releases the
// hotkeys registered under it.
class X11HotKeyPlatform::Window final : public platform::MessageWindow {
 public:
  Window(X11HotKeyPlatform& owner, platform::WindowHandle handle)
      : owner_(owner), handle_(handle) {}
  ~Window() override { owner_.DestroyWindow(handle_); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  platform::WindowHandle Handle() const override { return handle_; }

 private:
  X11HotKeyPlatform& owner_;
  platform::WindowHandle handle_;
};

X11HotKeyPlatform::X11HotKeyPlatform(Display& display)
    : display_(display), reader_(display.Get(), display.Root()) {
  // Must precede the first registration, whose grabs are built from these masks.
  ReadLockMasks();
}

X11HotKeyPlatform::~X11HotKeyPlatform() {
  for (const Registration& registration : registrations_)
    if (registration.held) Ungrab(registration);
  Watch(None);
}

void X11HotKeyPlatform::ReadLockMasks() {
  // Caps Lock has a fixed bit in X; the other two stay 0, adding no mixes, when the map cannot be
  // read.
  lockMasks_ = {LockMask, 0, 0};
  if (XModifierKeymap* map = XGetModifierMapping(display_.Get())) {
    lockMasks_[1] = ModifierOfKey(display_.Get(), *map, XK_Num_Lock);
    lockMasks_[2] = ModifierOfKey(display_.Get(), *map, XK_Scroll_Lock);
    XFreeModifiermap(map);
  }
  lockUnion_ = CombinedMask(lockMasks_);
}

std::unique_ptr<platform::MessageWindow> X11HotKeyPlatform::CreateMessageWindow(
    platform::MessageHandler handler) {
  // Handles count up from 1 and are not handed out again, so a new window cannot inherit an old
  // one's hotkeys.
  const platform::WindowHandle handle = nextWindow_++;
  windows_.emplace(handle, std::move(handler));
  return std::make_unique<Window>(*this, handle);
}

std::intptr_t X11HotKeyPlatform::DefaultWindowProc(platform::WindowHandle,
                                                   const platform::WindowMessage&) {
  return 0;
}

bool X11HotKeyPlatform::RegisterHotKey(platform::WindowHandle window, std::int32_t id,
                                       std::uint32_t modifiers, std::uint32_t key) {
  if (!windows_.contains(window)) return false;
  if (KeySymForVirtualKey(key) == NoSymbol) return false;
  for (const Registration& r : registrations_)
    if (r.window == window && r.id == id) return false;
  Registration registration{window, id, modifiers, key, {}, ModifierMaskOf(modifiers)};
  if (!Regrab(registration)) return false;
  registrations_.push_back(std::move(registration));
  placedFor_.reset();
  return true;
}

void X11HotKeyPlatform::UnregisterHotKey(platform::WindowHandle window, std::int32_t id) {
  const auto it = std::find_if(registrations_.begin(), registrations_.end(),
                               [&](const Registration& r) { return r.window == window && r.id == id; });
  if (it == registrations_.end()) return;
  if (it->held) Ungrab(*it);
  registrations_.erase(it);
  if (!IsAwayOn(watched_)) Watch(None);
}

void X11HotKeyPlatform::DispatchPendingEvents() {
  ::Display* display = display_.Get();
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    const bool focusMayHaveMoved = FocusMayHaveMoved(event);
    const std::optional<KeyEvent> key = reader_.Read(event);
    // Followed at once: the presses queued behind the change were typed on
    // the new map.
    if (reader_.TakeMappingChange()) FollowKeyboardMapping();
    if (focusMayHaveMoved || placedFor_ != reader_.Modifiers()) Place();
    if (!key) continue;
    if (!key->press) {
      filter_.Release(key->source, key->keycode, key->time);
      continue;
    }
    const Registration* registration = Find(key->keycode, key->modifiers);
    if (!filter_.Press(key->source, key->keycode, key->time, registration != nullptr)) continue;
    Deliver(*registration);
  }
}

bool X11HotKeyPlatform::HasQueuedEvents() const {
  // QueuedAlready looks at Xlib's queue alone, without reading the socket or flushing requests.
  return XEventsQueued(display_.Get(), QueuedAlready) > 0;
}

bool X11HotKeyPlatform::Grab(const std::vector<KeyCode>& keycodes, const std::vector<unsigned>& masks,
                             ::Window window) {
  ErrorTrap trap(display_.Get());
  for (const KeyCode keycode : keycodes)
    for (const unsigned mask : masks)
      XGrabKey(display_.Get(), keycode, mask, window, False, GrabModeAsync, GrabModeAsync);
  // Another client's grab of the same key and modifiers on the window comes
  // back as BadAccess; a window gone as BadWindow.
  return trap.Sync();
}

void X11HotKeyPlatform::Ungrab(const std::vector<KeyCode>& keycodes,
                               const std::vector<unsigned>& masks, ::Window window) {
  // Ungrabbing a mix that another client holds leaves that client's grab
  // alone; another client's window may be gone.
  ErrorTrap trap(display_.Get());
  for (const KeyCode keycode : keycodes)
    for (const unsigned mask : masks) XUngrabKey(display_.Get(), keycode, mask, window);
  trap.Sync();
}

// The server does not refuse a client a second grab of its own combination, so conflicts between
// our registrations must be found here.
bool X11HotKeyPlatform::HeldElsewhere(const std::vector<KeyCode>& keycodes, unsigned mask,
                                      const Registration* except) const {
  for (const Registration& r : registrations_) {
    if (&r == except || !r.held || r.mask != mask) continue;
    for (const KeyCode keycode : keycodes)
      if (std::find(r.keycodes.begin(), r.keycodes.end(), keycode) != r.keycodes.end()) return true;
  }
  return false;
}

void X11HotKeyPlatform::FollowKeyboardMapping() {
  for (Registration& registration : registrations_) {
    if (registration.held) Ungrab(registration);
    registration.away = None;
  }
  Watch(None);
  placedFor_.reset();
  ReadLockMasks();
  std::vector<platform::LostHotKey> lost;
  for (Registration& registration : registrations_) {
    const bool wasHeld = std::exchange(registration.held, false);
    registration.held = Regrab(registration);
    // One already lost was reported then; it comes back silently, or not.
    if (wasHeld && !registration.held) lost.push_back({registration.modifiers, registration.key});
  }
  if (!lost.empty()) throw platform::HotKeysLost(std::move(lost));
}

bool X11HotKeyPlatform::Regrab(Registration& registration) {
  registration.keycodes =
      HotKeyKeycodes(display_.Get(), registration.key, KeySymForVirtualKey(registration.key));
  if (registration.keycodes.empty()) return false;
  if (HeldElsewhere(registration.keycodes, registration.mask, &registration)) return false;
  if (Grab(registration.keycodes, GrabMasks(registration.mask), display_.Root())) return true;
  // Some mixes may have been granted before another client's grab refused
  // one: the combination is ours under every mix or under none.
  Ungrab(registration);
  return false;
}

void X11HotKeyPlatform::Ungrab(const Registration& registration) {
  Ungrab(registration.keycodes, GrabMasks(registration.mask), display_.Root());
  if (registration.away != None)
    Ungrab(registration.keycodes, {registration.awayMask}, registration.away);
}

void X11HotKeyPlatform::Place() {
  const unsigned state = reader_.Modifiers();
  placedFor_ = state;
  // As a press is matched: the combination's modifiers exactly, whatever
  // lock keys are on; the grab then takes the mix with those locks.
  const unsigned held = state & ~lockUnion_ & 0xFF;
  const unsigned mix = state & 0xFF;
  const auto wanted = [&](const Registration& r) {
    if (!r.held || r.mask != held || held == 0) return false;
    const std::vector<unsigned> masks = GrabMasks(r.mask);
    return std::find(masks.begin(), masks.end(), mix) != masks.end();
  };
  ::Window target = None;
  if (std::any_of(registrations_.begin(), registrations_.end(), wanted)) {
    // Watched before it is grabbed on, and asked again after: a focus that
    // moved in between would otherwise go unnoticed.
    for (int attempt = 0; attempt < 3; ++attempt) {
      target = FocusedWindow();
      Watch(target);
      if (FocusedWindow() == target) break;
    }
  }
  std::vector<platform::LostHotKey> lost;
  for (Registration& r : registrations_) {
    const ::Window wantedWindow = wanted(r) ? target : None;
    if (r.away != None && (r.away != wantedWindow || r.awayMask != mix) && !ComeBack(r))
      lost.push_back({r.modifiers, r.key});
    if (r.held && r.away == None && wantedWindow != None) Leave(r, wantedWindow, mix);
  }
  if (!IsAwayOn(watched_)) Watch(None);
  if (!lost.empty()) throw platform::HotKeysLost(std::move(lost));
}

void X11HotKeyPlatform::Leave(Registration& registration, ::Window window, unsigned mix) {
  if (!Grab(registration.keycodes, {mix}, window)) {
    Ungrab(registration.keycodes, {mix}, window);
    return;
  }
  Ungrab(registration.keycodes, {mix}, display_.Root());
  registration.away = window;
  registration.awayMask = mix;
}

bool X11HotKeyPlatform::ComeBack(Registration& registration) {
  const bool granted = Grab(registration.keycodes, {registration.awayMask}, display_.Root());
  Ungrab(registration.keycodes, {registration.awayMask}, registration.away);
  registration.away = None;
  if (granted) return true;
  // Another client's grab of it on the root would win over any of ours.
  Ungrab(registration);
  registration.held = false;
  return false;
}

::Window X11HotKeyPlatform::FocusedWindow() const {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display_.Get(), &focus, &revert);
  if (focus == PointerRoot || focus == display_.Root()) return None;
  return focus;
}

bool X11HotKeyPlatform::IsAwayOn(::Window window) const {
  return window != None && std::any_of(registrations_.begin(), registrations_.end(),
                                       [window](const Registration& r) { return r.away == window; });
}

void X11HotKeyPlatform::Watch(::Window window) {
  if (window == watched_) return;
  // Our own selection on another client's window: its own stays as it is.
  ErrorTrap trap(display_.Get());
  if (watched_ != None) XSelectInput(display_.Get(), watched_, NoEventMask);
  if (window != None) XSelectInput(display_.Get(), window, FocusChangeMask | StructureNotifyMask);
  watched_ = window;
}

bool X11HotKeyPlatform::FocusMayHaveMoved(const XEvent& event) const {
  if (watched_ == None) return false;
  switch (event.type) {
    case FocusIn:
    case FocusOut:
      // A grab's own focus changes (ours while a press is taken, a menu's
      // while it holds the keyboard) leave the focus where it was.
      return event.xfocus.window == watched_ &&
             (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed);
    case UnmapNotify:
      return event.xunmap.window == watched_;
    case DestroyNotify:
      return event.xdestroywindow.window == watched_;
    default:
      return false;
  }
}

std::vector<unsigned> X11HotKeyPlatform::GrabMasks(unsigned mask) const {
  return LockModifierVariants(mask, lockMasks_);
}

// With lock bits 2 and 16, a press of Control under Num Lock has state 4 + 16 = 20; stripping the
// locks leaves 4, the mask stored for Control alone.
const X11HotKeyPlatform::Registration* X11HotKeyPlatform::Find(unsigned keycode,
                                                               unsigned modifiers) const {
  // Like the grab, the match is exact but for the lock keys; mouse-button bits
  // of a core event's state are no modifiers.
  const unsigned held = modifiers & ~lockUnion_ & 0xFF;
  for (const Registration& r : registrations_)
    if (r.held && r.mask == held &&
        std::find(r.keycodes.begin(), r.keycodes.end(), keycode) != r.keycodes.end())
      return &r;
  return nullptr;
}

void X11HotKeyPlatform::Deliver(const Registration& registration) {
  const auto window = windows_.find(registration.window);
  if (window == windows_.end()) return;
  // The handler may unregister this hotkey or destroy its own window: it
  // runs from copies.
  const platform::MessageHandler handler = window->second;
  // The identifier passes through 32 unsigned bits so that a negative one is not sign-extended: -1
  // becomes 0xFFFFFFFF. The second value packs the key above the modifiers: key 0x41 with
  // modifiers 2 gives 0x410002.
  platform::WindowMessage message{
      platform::kWmHotKey, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(registration.id)),
      static_cast<std::intptr_t>((registration.key << 16) | registration.modifiers), 0};
  handler(message);
}

void X11HotKeyPlatform::DestroyWindow(platform::WindowHandle window) {
  windows_.erase(window);
  for (auto it = registrations_.begin(); it != registrations_.end();) {
    if (it->window != window) {
      ++it;
      continue;
    }
    if (it->held) Ungrab(*it);
    it = registrations_.erase(it);
  }
  if (!IsAwayOn(watched_)) Watch(None);
}

}  // namespace vistrel::x11
