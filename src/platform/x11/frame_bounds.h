#pragma once

#include <cstdint>
#include <optional>

#include "support/rect.h"

namespace vistrel::x11 {

// _GTK_FRAME_EXTENTS (the shadow a client-side-decorated window draws around
// its visible frame) and _NET_FRAME_EXTENTS (the frame a window manager draws
// around a client), in the properties' order.
struct FrameExtents {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
};

// The frame the user sees of a top-level window. client: the client
// window's rectangle on the screen, its X border included; frame: that of the
// root's child holding it (the window manager's frame, or the client itself
// when nothing reparented it).
// - A client that draws its own decorations says how much of its rectangle
//   is shadow: the frame is then the client less that shadow.
// - Else a window manager that says how wide the frame it draws is: the
//   client grown by that, cut to the frame window. GNOME's, MATE's and
//   Cinnamon's managers make the frame window larger than what they draw,
//   for shadows and invisible resize borders.
// - Else the frame window.
// Extents that are negative or would leave nothing are ignored as bogus.
Rect VisibleFrameBounds(const Rect& client, const Rect& frame,
                        const std::optional<FrameExtents>& clientSideShadow,
                        const std::optional<FrameExtents>& managerFrame = std::nullopt);

}  // namespace vistrel::x11
