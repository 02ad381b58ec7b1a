#pragma once

#include <memory>

namespace vistrel::wayland {

// Ends a Wayland object with the call its interface ends it with: a proxy's
// destructor request, or wl_display_disconnect for the connection itself.
template <auto End>
struct EndWith {
  template <typename Object>
  void operator()(Object* object) const {
    End(object);
  }
};

// Owns one object of a connection from the request that made it.
template <typename Object, auto End>
using WaylandObject = std::unique_ptr<Object, EndWith<End>>;

}  // namespace vistrel::wayland
