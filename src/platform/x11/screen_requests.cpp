/*
 * Sends three questions about the root over the XCB connection beneath the Xlib display, and takes
 * each reply only when its accessor is first called. The accessors share one pattern: mark the
 * answer read, redeem the cookie, keep the value or nullopt. The destructor discards the cookies
 * left over.
 */
#include "platform/x11/screen_requests.h"

#include <X11/Xlib-xcb.h>

#include "platform/x11/window_properties.h"
#include "platform/x11/xcb_reply.h"

namespace vistrel::x11 {

ScreenRequests::ScreenRequests(::Display* display, ::Window root, Atom activeWindow)
    : connection_(XGetXCBConnection(display)),
      rootGeometry_(xcb_get_geometry(connection_, static_cast<xcb_drawable_t>(root))),
      rootTree_(xcb_query_tree(connection_, static_cast<xcb_window_t>(root))),
      active_(xcb_get_property(connection_, 0, static_cast<xcb_window_t>(root),
                               static_cast<xcb_atom_t>(activeWindow), XCB_ATOM_WINDOW, 0, 1)) {
  // Out now, so the answers are on their way while the caller goes on.
  xcb_flush(connection_);
}

ScreenRequests::~ScreenRequests() {
  // A cookie may be redeemed or discarded, not both, so the flags decide; an unclaimed reply would
  // otherwise stay queued in the connection.
  if (!rootRect_.read) xcb_discard_reply(connection_, rootGeometry_.sequence);
  if (!children_.read) xcb_discard_reply(connection_, rootTree_.sequence);
  if (!activeWindow_.read) xcb_discard_reply(connection_, active_.sequence);
}

std::optional<Rect> ScreenRequests::RootRect() {
  if (!rootRect_.read) {
    // Set before the reply is taken, so a failed request counts as answered too: later calls
    // return the kept nullopt instead of waiting on a spent cookie.
    rootRect_.read = true;
    if (const auto geometry = ReplyTo(connection_, xcb_get_geometry_reply, rootGeometry_))
      rootRect_.value = Rect{0, 0, geometry->width, geometry->height};
  }
  return rootRect_.value;
}

const std::optional<std::vector<::Window>>& ScreenRequests::Children() {
  if (!children_.read) {
    children_.read = true;
    if (const auto tree = ReplyTo(connection_, xcb_query_tree_reply, rootTree_)) {
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      children_.value.emplace(children, children + xcb_query_tree_children_length(tree.get()));
    }
  }
  return children_.value;
}

std::optional<::Window> ScreenRequests::ActiveWindow() {
  if (!activeWindow_.read) {
    activeWindow_.read = true;
    const auto reply = ReplyTo(connection_, xcb_get_property_reply, active_);
    if (const auto items = LongItemsOf(reply.get(), XCB_ATOM_WINDOW)) {
      // A stored None comes through as the value 0, not as nullopt.
      if (const auto first = FirstItemOf(*items)) activeWindow_.value = static_cast<::Window>(*first);
    }
  }
  return activeWindow_.value;
}

}  // namespace vistrel::x11
