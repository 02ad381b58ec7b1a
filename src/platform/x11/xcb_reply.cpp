#include "platform/x11/xcb_reply.h"

#include <xcb/xproto.h>

#include <cstdint>

namespace vistrel::x11 {

std::optional<std::vector<unsigned long>> LongItemsOf(const xcb_get_property_reply_t* reply,
                                                      xcb_atom_t expectedType) {
  if (reply == nullptr || reply->type != expectedType || reply->format != 32) return std::nullopt;
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  const int count = xcb_get_property_value_length(reply) / 4;
  return std::vector<unsigned long>(items, items + count);
}

}  // namespace vistrel::x11
