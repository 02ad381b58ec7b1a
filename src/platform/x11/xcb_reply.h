#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::x11 {

// Requests sent through XCB on Xlib's own connection go out together and are
// answered in one exchange, where Xlib waits for each answer before it sends
// the next request. These own what XCB hands back.

// A reply or error XCB allocated with malloc.
struct XcbFreeDeleter {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbFreed = std::unique_ptr<T, XcbFreeDeleter>;

// The reply to a request, null when it failed. Its error is dropped: a window
// gone between two requests is nothing the caller can mend, and such an error
// comes back with the reply, never to Xlib's handler.
template <typename Reply, typename Cookie>
XcbFreed<Reply> ReplyTo(xcb_connection_t* connection,
                        Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                        Cookie request) {
  xcb_generic_error_t* error = nullptr;
  XcbFreed<Reply> reply(read(connection, request, &error));
  const XcbFreed<xcb_generic_error_t> dropped(error);
  return reply;
}

// The 32-bit items of a property reply of type expectedType, widened to the
// longs the property parsers take; nullopt when there is no reply or it is of
// another type or format.
std::optional<std::vector<unsigned long>> LongItemsOf(const xcb_get_property_reply_t* reply,
                                                      xcb_atom_t expectedType);

}  // namespace vistrel::x11
