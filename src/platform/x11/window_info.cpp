#include "platform/x11/window_info.h"

#include <X11/Xatom.h>

#include <memory>

#include "platform/x11/error_trap.h"
#include "platform/x11/window_properties.h"
#include "platform/x11/x_free.h"

namespace vistrel::x11 {

namespace {

// A property's 32-bit items (which Xlib hands out as longs), nullopt when the
// property is missing or not of that type and format.
std::optional<std::vector<unsigned long>> ReadLongs(::Display* display, ::Window window,
                                                    Atom property, Atom type, long maxItems) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  ErrorTrap trap(display);
  const int status = XGetWindowProperty(display, window, property, 0, maxItems, False, type,
                                        &actualType, &actualFormat, &count, &remaining, &raw);
  const XFreed<unsigned char> data(raw);
  if (status != Success || trap.FirstErrorCode() != 0) return std::nullopt;
  return LongItems({actualType, actualFormat, count, data.get()}, type);
}

}  // namespace

WindowAtoms::WindowAtoms(::Display* display) {
  static constexpr const char* kTypeNames[] = {
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
      "_NET_WM_WINDOW_TYPE_COMBO",      "_NET_WM_WINDOW_TYPE_MENU",
      "_NET_WM_WINDOW_TYPE_NORMAL",     "_NET_WM_WINDOW_TYPE_DIALOG",
  };
  constexpr std::size_t kTypes = std::size(kTypeNames);
  std::array<char*, 3 + kTypes> names{const_cast<char*>("_NET_ACTIVE_WINDOW"),
                                      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
                                      const_cast<char*>("_GTK_FRAME_EXTENTS")};
  for (std::size_t i = 0; i < kTypes; ++i) names[3 + i] = const_cast<char*>(kTypeNames[i]);
  std::array<Atom, names.size()> atoms{};
  XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
  activeWindow = atoms[0];
  windowType = atoms[1];
  gtkFrameExtents = atoms[2];
  for (std::size_t i = 0; i < kTypes; ++i)
    knownTypes.emplace_back(atoms[3 + i], WindowTypeNamed(kTypeNames[i]));
}

WindowType WindowAtoms::TypeOf(Atom atom) const {
  const unsigned long atoms[] = {atom};
  return WindowTypesOf(atoms, knownTypes).front();
}

std::optional<WindowTraits> ReadWindowTraits(::Display* display, const WindowAtoms& atoms,
                                             ::Window window) {
  XWindowAttributes attributes{};
  {
    ErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes) || trap.FirstErrorCode() != 0)
      return std::nullopt;
  }
  WindowTraits traits;
  traits.mapped = attributes.map_state != IsUnmapped;
  traits.overrideRedirect = attributes.override_redirect != False;
  traits.saveUnder = attributes.save_under != False;
  // An unmapped window is no open menu whatever its type: spare the request.
  if (!traits.mapped) return traits;
  if (const auto types = ReadLongs(display, window, atoms.windowType, XA_ATOM, 32))
    traits.types = WindowTypesOf(*types, atoms.knownTypes);
  return traits;
}

std::optional<Rect> WindowRectOnScreen(::Display* display, ::Window window) {
  ErrorTrap trap(display);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
      trap.FirstErrorCode() != 0)
    return std::nullopt;
  // Where the inside of the window sits on the screen, whatever its parents.
  ::Window child = 0;
  int insideX = 0, insideY = 0;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &insideX, &insideY, &child) ||
      trap.FirstErrorCode() != 0)
    return std::nullopt;
  const std::int64_t b = border;
  const std::int64_t left = std::int64_t{insideX} - b;
  const std::int64_t top = std::int64_t{insideY} - b;
  const std::int64_t right = std::int64_t{insideX} + width + b;
  const std::int64_t bottom = std::int64_t{insideY} + height + b;
  // X coordinates are 16-bit and sizes at most 65535: these always fit.
  return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
              static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

::Window TopLevelOf(::Display* display, ::Window window) {
  ErrorTrap trap(display);
  ::Window current = window;
  for (;;) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    const Status ok = XQueryTree(display, current, &root, &parent, &children, &count);
    const XFreed<::Window> owned(children);
    if (!ok || trap.FirstErrorCode() != 0) return 0;
    if (current == root) return 0;
    if (parent == root) return current;
    current = parent;
  }
}

std::optional<FrameExtents> ReadGtkFrameExtents(::Display* display, const WindowAtoms& atoms,
                                                ::Window window) {
  const auto items = ReadLongs(display, window, atoms.gtkFrameExtents, XA_CARDINAL, 4);
  if (!items) return std::nullopt;
  return GtkFrameExtentsOf(*items);
}

std::optional<::Window> ReadWindowProperty(::Display* display, ::Window window, Atom property) {
  const auto items = ReadLongs(display, window, property, XA_WINDOW, 1);
  if (!items) return std::nullopt;
  if (const auto first = FirstItemOf(*items)) return static_cast<::Window>(*first);
  return std::nullopt;
}

}  // namespace vistrel::x11
