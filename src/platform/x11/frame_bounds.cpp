#include "platform/x11/frame_bounds.h"

#include <algorithm>

namespace vistrel::x11 {
namespace {

bool AnyNegative(const FrameExtents& e) { return e.left < 0 || e.right < 0 || e.top < 0 || e.bottom < 0; }

// client moved outwards by sign times the extents; nullopt when nothing is
// left. In 64 bits: extents come from another program and may be anything.
std::optional<Rect> Moved(const Rect& client, const FrameExtents& e, std::int64_t sign,
                          const Rect& within) {
  std::int64_t left = std::int64_t{client.left} - sign * e.left;
  std::int64_t top = std::int64_t{client.top} - sign * e.top;
  std::int64_t right = std::int64_t{client.right} + sign * e.right;
  std::int64_t bottom = std::int64_t{client.bottom} + sign * e.bottom;
  left = std::max<std::int64_t>(left, within.left);
  top = std::max<std::int64_t>(top, within.top);
  right = std::min<std::int64_t>(right, within.right);
  bottom = std::min<std::int64_t>(bottom, within.bottom);
  if (right <= left || bottom <= top) return std::nullopt;
  return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
              static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

}  // namespace

Rect VisibleFrameBounds(const Rect& client, const Rect& frame,
                        const std::optional<FrameExtents>& clientSideShadow,
                        const std::optional<FrameExtents>& managerFrame) {
  if (clientSideShadow) {
    if (AnyNegative(*clientSideShadow)) return frame;
    return Moved(client, *clientSideShadow, -1, client).value_or(frame);
  }
  if (managerFrame && !AnyNegative(*managerFrame))
    return Moved(client, *managerFrame, 1, frame).value_or(frame);
  return frame;
}

}  // namespace vistrel::x11
