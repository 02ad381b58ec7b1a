#include "platform/x11/key_events.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>

#include "platform/x11/error_trap.h"

namespace vistrel::x11 {
namespace {

// The data of a generic event, fetched from Xlib and handed back on every path.
class EventCookie {
 public:
  EventCookie(::Display* display, XGenericEventCookie& cookie)
      : display_(display), cookie_(cookie), held_(XGetEventData(display, &cookie) != 0) {}
  ~EventCookie() {
    if (held_) XFreeEventData(display_, &cookie_);
  }
  EventCookie(const EventCookie&) = delete;
  EventCookie& operator=(const EventCookie&) = delete;

  const void* Data() const { return held_ ? cookie_.data : nullptr; }

 private:
  ::Display* display_;
  XGenericEventCookie& cookie_;
  bool held_;
};

void SelectRawKeys(::Display* display, ::Window root, bool on) {
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
  }
  // Master devices only: each slave keyboard would report the same key again.
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, root, &mask, 1);
}

}  // namespace

KeyEventReader::KeyEventReader(::Display* display, ::Window root)
    : display_(display), root_(root) {
  xkb_ = SelectXkbEvents();
  rawEvents_ = SelectRawEvents();
  if (!rawEvents_)
    std::fprintf(stderr,
                 "vistrel: the X server lacks XInput 2.2 or XKB; the hotkey will not work "
                 "while another program's menu holds the keyboard\n");
}

bool KeyEventReader::SelectXkbEvents() {
  int xkbOpcode = 0;
  int xkbError = 0;
  int xkbMajor = XkbMajorVersion;
  int xkbMinor = XkbMinorVersion;
  if (!XkbQueryExtension(display_, &xkbOpcode, &xkbEventBase_, &xkbError, &xkbMajor, &xkbMinor))
    return false;
  // A client that uses XKB (Xlib does, for its keysym look-ups) gets no core
  // MappingNotify when a whole new keyboard is loaded (setxkbmap): only this.
  ErrorTrap trap(display_);
  XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify,
                        XkbAllNewKeyboardEventsMask, XkbAllNewKeyboardEventsMask);
  return trap.Sync();
}

bool KeyEventReader::SelectRawEvents() {
  if (!xkb_) return false;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) return false;
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(display_, &major, &minor) != Success || major < 2 ||
      (major == 2 && minor < 2))
    return false;

  ErrorTrap trap(display_);
  XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbModifierStateMask,
                        XkbModifierStateMask);
  // Selected before the state is read, so no change can fall between the two.
  XkbStateRec state{};
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
  modifiers_ = state.mods;
  SelectRawKeys(display_, root_, true);
  return trap.Sync();
}

KeyEventReader::~KeyEventReader() {
  if (!xkb_) return;
  // The connection may serve others after us: stop the flood of key events.
  ErrorTrap trap(display_);
  XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbNewKeyboardNotify,
                        XkbAllNewKeyboardEventsMask, 0);
  if (!rawEvents_) return;
  SelectRawKeys(display_, root_, false);
  XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbStateNotify, XkbModifierStateMask, 0);
}

bool KeyEventReader::TakeMappingChange() {
  const bool changed = mappingChanged_;
  mappingChanged_ = false;
  return changed;
}

std::optional<KeyEvent> KeyEventReader::Read(XEvent& event) {
  if (event.type == KeyPress || event.type == KeyRelease) {
    return KeyEvent{KeySource::kCore, event.type == KeyPress, event.xkey.keycode,
                    static_cast<std::uint32_t>(event.xkey.time), event.xkey.state};
  }
  if (event.type == MappingNotify) {
    if (event.xmapping.request == MappingPointer) return std::nullopt;
    XRefreshKeyboardMapping(&event.xmapping);
    mappingChanged_ = true;
    return std::nullopt;
  }
  if (xkb_ && event.type == xkbEventBase_) {
    const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
    if (xkb.any.xkb_type == XkbStateNotify) modifiers_ = xkb.state.mods;
    // Xlib reloads its own copy of the map when it next looks a key up.
    if (xkb.any.xkb_type == XkbNewKeyboardNotify) mappingChanged_ = true;
    return std::nullopt;
  }
  if (!rawEvents_) return std::nullopt;
  if (event.type != GenericEvent || event.xcookie.extension != xinputOpcode_) return std::nullopt;
  const int evtype = event.xcookie.evtype;
  if (evtype != XI_RawKeyPress && evtype != XI_RawKeyRelease) return std::nullopt;
  const EventCookie cookie(display_, event.xcookie);
  const auto* raw = static_cast<const XIRawEvent*>(cookie.Data());
  if (raw == nullptr) return std::nullopt;
  // Servers that report auto-repeat on the raw side flag it; a repeat is no press.
  if (evtype == XI_RawKeyPress && (raw->flags & XIKeyRepeat)) return std::nullopt;
  return KeyEvent{KeySource::kRaw, evtype == XI_RawKeyPress, static_cast<unsigned>(raw->detail),
                  static_cast<std::uint32_t>(raw->time), modifiers_};
}

}  // namespace vistrel::x11
