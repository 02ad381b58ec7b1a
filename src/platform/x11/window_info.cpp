#include "platform/x11/window_info.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include "platform/x11/window_properties.h"
#include "platform/x11/xcb_reply.h"

namespace vistrel::x11 {

// One XInternAtoms call resolves the whole list in a single round trip. Slots 0 to 4 hold the
// property names in the order the assignments below rely on, and the type names follow:
// kTypeNames[2], the combo type, ends up in atoms[5 + 2], which is atoms[7].
WindowAtoms::WindowAtoms(::Display* display) {
  static constexpr const char* kTypeNames[] = {
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
      "_NET_WM_WINDOW_TYPE_COMBO",      "_NET_WM_WINDOW_TYPE_MENU",
      "_NET_WM_WINDOW_TYPE_NORMAL",     "_NET_WM_WINDOW_TYPE_DIALOG",
  };
  constexpr std::size_t kTypes = std::size(kTypeNames);
  // Must equal the number of property names listed first in the array below; a further property
  // needs this raised and an assignment of its own.
  constexpr std::size_t kFirstType = 5;
  std::array<char*, kFirstType + kTypes> names{
      const_cast<char*>("_NET_ACTIVE_WINDOW"), const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_GTK_FRAME_EXTENTS"), const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_FRAME_EXTENTS")};
  for (std::size_t i = 0; i < kTypes; ++i) names[kFirstType + i] = const_cast<char*>(kTypeNames[i]);
  std::array<Atom, names.size()> atoms{};
  // False lets the server create a name it does not know yet, so an atom is valid even before
  // another client has used it.
  XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
  activeWindow = atoms[0];
  windowType = atoms[1];
  gtkFrameExtents = atoms[2];
  pid = atoms[3];
  netFrameExtents = atoms[4];
  // Pairing each atom with its type here lets ReadWindowTraits match a window's type list by
  // number, without asking the server for names.
  for (std::size_t i = 0; i < kTypes; ++i)
    knownTypes.emplace_back(atoms[kFirstType + i], WindowTypeNamed(kTypeNames[i]));
}

// Entry i of the result belongs to windows[i], and is nullopt when that window's attributes could
// not be read. Callers index by position, so a vanished window keeps its place.
std::vector<std::optional<WindowTraits>> ReadWindowTraits(::Display* display,
                                                          const WindowAtoms& atoms,
                                                          const std::vector<::Window>& windows) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  std::vector<xcb_get_window_attributes_cookie_t> attributeRequests;
  std::vector<xcb_get_property_cookie_t> typeRequests;
  attributeRequests.reserve(windows.size());
  typeRequests.reserve(windows.size());
  // The type is asked of unmapped windows too: sparing that request would
  // cost a second exchange for the mapped ones.
  for (const ::Window window : windows) {
    const auto id = static_cast<xcb_window_t>(window);
    attributeRequests.push_back(xcb_get_window_attributes(connection, id));
    // The length is counted in 4-byte units: up to 32 atoms of the type list are fetched.
    typeRequests.push_back(xcb_get_property(connection, 0, id, static_cast<xcb_atom_t>(atoms.windowType),
                                            XCB_ATOM_ATOM, 0, 32));
  }
  std::vector<std::optional<WindowTraits>> result(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const auto attributes = ReplyTo(connection, xcb_get_window_attributes_reply, attributeRequests[i]);
    // Taken before the attributes are tested, so that skipping a vanished window leaves no
    // unclaimed reply behind.
    const auto types = ReplyTo(connection, xcb_get_property_reply, typeRequests[i]);
    if (!attributes) continue;
    WindowTraits traits;
    // A mapped window under an unmapped ancestor is "unviewable" to the server and counts as
    // mapped here.
    traits.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    traits.overrideRedirect = attributes->override_redirect != 0;
    traits.saveUnder = attributes->save_under != 0;
    // An unmapped window is no open menu whatever its type.
    if (traits.mapped) {
      if (const auto items = LongItemsOf(types.get(), XCB_ATOM_ATOM))
        traits.types = WindowTypesOf(*items, atoms.knownTypes);
    }
    result[i] = std::move(traits);
  }
  return result;
}

namespace {

struct KinRequests {
  xcb_get_property_cookie_t pid;
  xcb_get_property_cookie_t transientFor;
};

// Only queues the two requests; ReadKin waits for them. One item of each property is enough, and
// WM_TRANSIENT_FOR is a predefined atom, so WindowAtoms does not carry it.
KinRequests AskKin(xcb_connection_t* connection, const WindowAtoms& atoms, ::Window window) {
  const auto id = static_cast<xcb_window_t>(window);
  return {xcb_get_property(connection, 0, id, static_cast<xcb_atom_t>(atoms.pid), XCB_ATOM_CARDINAL, 0, 1),
          xcb_get_property(connection, 0, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1)};
}

// The parent of window; nullopt when it is gone.
std::optional<::Window> ReadParent(xcb_connection_t* connection, xcb_query_tree_cookie_t request) {
  const auto tree = ReplyTo(connection, xcb_query_tree_reply, request);
  if (!tree) return std::nullopt;
  // The root's parent is 0, so a value of 0 is an answer and differs from nullopt.
  return static_cast<::Window>(tree->parent);
}

std::optional<WindowKin> ReadKin(xcb_connection_t* connection, const KinRequests& requests) {
  const auto pid = ReplyTo(connection, xcb_get_property_reply, requests.pid);
  const auto transient = ReplyTo(connection, xcb_get_property_reply, requests.transientFor);
  // A window that is gone answers neither.
  if (!pid && !transient) return std::nullopt;
  // A live window that lacks a property still sends a reply, one without data, so it gets a record
  // here and not nullopt.
  WindowKin kin;
  if (const auto items = LongItemsOf(pid.get(), XCB_ATOM_CARDINAL))
    kin.process = FirstItemOf(*items).value_or(0);
  if (const auto items = LongItemsOf(transient.get(), XCB_ATOM_WINDOW))
    kin.transientFor = static_cast<::Window>(FirstItemOf(*items).value_or(0));
  return kin;
}

}  // namespace

std::optional<WindowKin> ReadWindowKin(::Display* display, const WindowAtoms& atoms,
                                       ::Window window) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  // Asks and waits at once, which costs an exchange for each call; ReadListedWindows does the same
  // for many windows together.
  return ReadKin(connection, AskKin(connection, atoms, window));
}

ListedWindows ReadListedWindows(::Display* display, const WindowAtoms& atoms,
                                const std::vector<::Window>& windows, ::Window client) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  // Sent before the traits' requests are answered: all go out together.
  struct PlaceRequests {
    KinRequests kin;
    xcb_get_geometry_cookie_t geometry;
    xcb_get_property_cookie_t gtkExtents;
    xcb_get_property_cookie_t managerExtents;
  };
  const auto askExtents = [&](::Window window, Atom property) {
    return xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                            static_cast<xcb_atom_t>(property), XCB_ATOM_CARDINAL, 0, 4);
  };
  std::vector<PlaceRequests> requests;
  requests.reserve(windows.size());
  for (const ::Window window : windows)
    requests.push_back({AskKin(connection, atoms, window),
                        xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)),
                        askExtents(window, atoms.gtkFrameExtents),
                        askExtents(window, atoms.netFrameExtents)});
  std::optional<KinRequests> clientKin;
  std::optional<xcb_query_tree_cookie_t> clientTree;
  if (client != 0) {
    clientKin = AskKin(connection, atoms, client);
    clientTree = xcb_query_tree(connection, static_cast<xcb_window_t>(client));
  }
  std::vector<std::optional<WindowTraits>> traits = ReadWindowTraits(display, atoms, windows);
  ListedWindows listed;
  listed.windows.resize(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    ListedWindowReading& reading = listed.windows[i];
    reading.traits = std::move(traits[i]);
    reading.kin = ReadKin(connection, requests[i].kin).value_or(WindowKin{});
    // A child of the root lies at its own coordinates: no translation asked.
    if (const auto geometry = ReplyTo(connection, xcb_get_geometry_reply, requests[i].geometry)) {
      const std::int32_t b = geometry->border_width;
      // X coordinates are 16-bit and sizes at most 65535: these always fit.
      reading.rect = Rect{geometry->x, geometry->y, geometry->x + geometry->width + 2 * b,
                          geometry->y + geometry->height + 2 * b};
    }
    const auto gtk = ReplyTo(connection, xcb_get_property_reply, requests[i].gtkExtents);
    const auto manager = ReplyTo(connection, xcb_get_property_reply, requests[i].managerExtents);
    // Both are four CARDINALs: left, right, top, bottom.
    if (const auto items = LongItemsOf(gtk.get(), XCB_ATOM_CARDINAL))
      reading.gtkExtents = FrameExtentsOf(*items);
    if (const auto items = LongItemsOf(manager.get(), XCB_ATOM_CARDINAL))
      reading.managerExtents = FrameExtentsOf(*items);
  }
  if (clientKin) {
    listed.clientKin = ReadKin(connection, *clientKin);
    listed.clientParent = ReadParent(connection, *clientTree).value_or(0);
  }
  return listed;
}

::Window TopLevelOf(::Display* display, ::Window root, ::Window window) {
  // Climbs one exchange a level until the parent is the root. With a client inside a frame inside
  // the root, the first pass moves to the frame and the second returns it. The root itself, or a
  // window lost on the way, gives 0.
  for (::Window current = window; current != 0 && current != root;) {
    const ::Window parent = ParentOf(display, current);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

namespace {

// A window's rectangle on the screen asked of the server: its geometry and
// where its inside lies, sent together.
struct RectRequests {
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t inside;
};

RectRequests AskRect(xcb_connection_t* connection, ::Window root, ::Window window) {
  // Point (0, 0) is the corner inside the border, which is why ReadRect moves out by the border
  // width.
  return {xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window)),
          xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window),
                                    static_cast<xcb_window_t>(root), 0, 0)};
}

std::optional<Rect> ReadRect(xcb_connection_t* connection, const RectRequests& requests) {
  // Both replies are claimed before either is tested, so a failure of one does not strand the
  // other.
  const auto geometry = ReplyTo(connection, xcb_get_geometry_reply, requests.geometry);
  const auto inside = ReplyTo(connection, xcb_translate_coordinates_reply, requests.inside);
  if (!geometry || !inside) return std::nullopt;
  // The border goes around the inside: at (0, 24) with 800 x 600 and a border of 1 the result is
  // -1, 23, 801, 625.
  const std::int32_t b = geometry->border_width;
  // X coordinates are 16-bit and sizes at most 65535: these always fit.
  return Rect{inside->dst_x - b, inside->dst_y - b, inside->dst_x + geometry->width + b,
              inside->dst_y + geometry->height + b};
}

}  // namespace

::Window ParentOf(::Display* display, ::Window window) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  // 0 stands for the root's missing parent as well as for a failed request, so loops that climb
  // have to stop on it.
  return ReadParent(connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window))).value_or(0);
}

std::optional<ClientAndFrame> ReadClientAndFrame(::Display* display, const WindowAtoms& atoms,
                                                 ::Window root, ::Window window) {
  // The root has no parent, so the climb below could not end at it; WindowBounds uses
  // WindowRectOnScreen for the root.
  if (window == root) return std::nullopt;
  xcb_connection_t* connection = XGetXCBConnection(display);
  const RectRequests clientRequests = AskRect(connection, root, window);
  const xcb_query_tree_cookie_t parentRequest =
      xcb_query_tree(connection, static_cast<xcb_window_t>(window));
  const auto askExtents = [&](Atom property) {
    return xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                            static_cast<xcb_atom_t>(property), XCB_ATOM_CARDINAL, 0, 4);
  };
  const xcb_get_property_cookie_t gtkRequest = askExtents(atoms.gtkFrameExtents);
  const xcb_get_property_cookie_t managerRequest = askExtents(atoms.netFrameExtents);
  // The replies are collected in full before the first return, so that no cookie of the batch is
  // left over.
  const std::optional<Rect> client = ReadRect(connection, clientRequests);
  std::optional<::Window> parent = ReadParent(connection, parentRequest);
  const auto gtkExtents = ReplyTo(connection, xcb_get_property_reply, gtkRequest);
  const auto managerExtents = ReplyTo(connection, xcb_get_property_reply, managerRequest);
  // A parent of 0 marks a root window other than the one given; the loop would go on to ask about
  // window 0.
  if (!client || !parent || *parent == 0) return std::nullopt;

  ClientAndFrame result{*client, *client, std::nullopt, std::nullopt};
  // Both are four CARDINALs: left, right, top, bottom.
  if (const auto items = LongItemsOf(gtkExtents.get(), XCB_ATOM_CARDINAL))
    result.gtkExtents = FrameExtentsOf(*items);
  if (const auto items = LongItemsOf(managerExtents.get(), XCB_ATOM_CARDINAL))
    result.managerExtents = FrameExtentsOf(*items);
  // Each ancestor's rectangle is asked with its parent: under a reparenting
  // window manager the first one is mostly the frame, and its rectangle then
  // costs no exchange of its own.
  ::Window topLevel = window;
  std::optional<Rect> frame = client;
  // Each pass costs one exchange. For a client directly under the root no pass runs and the frame
  // stays the client's own rectangle; with one wrapper inside the frame there are two passes, and
  // the last one leaves the frame's rectangle.
  while (*parent != root) {
    topLevel = *parent;
    const RectRequests frameRequests = AskRect(connection, root, topLevel);
    const xcb_query_tree_cookie_t nextParent = xcb_query_tree(connection, static_cast<xcb_window_t>(topLevel));
    frame = ReadRect(connection, frameRequests);
    parent = ReadParent(connection, nextParent);
    // An ancestor that vanishes during the climb fails the whole read, rather than passing an
    // inner wrapper off as the frame.
    if (!frame || !parent || *parent == 0) return std::nullopt;
  }
  result.frame = *frame;
  return result;
}

}  // namespace vistrel::x11
