#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/x11/frame_bounds.h"
#include "platform/x11/menu_rule.h"

namespace vistrel::x11 {

// The parsing of other clients' window properties, apart from the Xlib calls
// that fetch them. Any client can set any property on any window with any
// type, format and length, so nothing here trusts what it is given. Atoms
// and windows are XIDs, which Xlib keeps in unsigned longs.

// What XGetWindowProperty hands back.
struct PropertyReply {
  unsigned long type = 0;  // the property's actual type; 0 (None) when missing
  int format = 0;          // 8, 16 or 32 bits an item
  unsigned long count = 0;  // items in data
  const unsigned char* data = nullptr;  // Xlib keeps 32-bit items in longs
};

// The 32-bit items of a reply of type expectedType, nullopt when the
// property is missing or of another type or format.
std::optional<std::vector<unsigned long>> LongItems(const PropertyReply& reply, unsigned long expectedType);

// _NET_WM_WINDOW_TYPE's atoms as the menu rule tells them apart; an atom not
// in known is WindowType::kOther.
std::vector<WindowType> WindowTypesOf(std::span<const unsigned long> atoms,
                                      std::span<const std::pair<unsigned long, WindowType>> known);

// _GTK_FRAME_EXTENTS or _NET_FRAME_EXTENTS: exactly four CARDINALs, each read
// as a signed 32-bit number (a negative one is then ignored as bogus by
// VisibleFrameBounds).
std::optional<FrameExtents> FrameExtentsOf(std::span<const unsigned long> items);

// A property holding one WINDOW: its first item; nullopt when it has none.
std::optional<unsigned long> FirstItemOf(std::span<const unsigned long> items);

}  // namespace vistrel::x11
