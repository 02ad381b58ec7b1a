#pragma once

#include "platform/x11/xlib.h"

#include <xcb/xcb.h>

#include <optional>
#include <vector>

#include "support/rect.h"

namespace vistrel::x11 {

// The one reader of what the screen is made of: the root's size, its
// children and the active window, asked together so they come back in the
// exchange that the first answer costs anyway, instead of one exchange each.
// A capture makes one as the server is grabbed and keeps it while the server
// is held (nothing can change then); a question outside a capture makes one
// for itself. Each answer is read once and kept; answers never read are let
// go with the object.
class ScreenRequests {
 public:
  ScreenRequests(::Display* display, ::Window root, Atom activeWindow);
  ~ScreenRequests();
  ScreenRequests(const ScreenRequests&) = delete;
  ScreenRequests& operator=(const ScreenRequests&) = delete;

  // The root's rectangle; nullopt when the request failed.
  std::optional<Rect> RootRect();
  // The root's children bottom to top, as the server lists them; nullopt when
  // the request failed.
  const std::optional<std::vector<::Window>>& Children();
  // _NET_ACTIVE_WINDOW on the root; nullopt when the property is not there.
  std::optional<::Window> ActiveWindow();

 private:
  template <typename T>
  struct Answer {
    bool read = false;
    T value;
  };

  xcb_connection_t* connection_;
  xcb_get_geometry_cookie_t rootGeometry_;
  xcb_query_tree_cookie_t rootTree_;
  xcb_get_property_cookie_t active_;
  Answer<std::optional<Rect>> rootRect_;
  Answer<std::optional<std::vector<::Window>>> children_;
  Answer<std::optional<::Window>> activeWindow_;
};

}  // namespace vistrel::x11
