#include "platform/x11/frame_bounds.h"

namespace vistrel::x11 {

Rect OuterFrameBounds(const Rect& client, const Rect& frame,
                      const std::optional<FrameExtents>& clientSideShadow) {
  if (!clientSideShadow) return frame;
  const FrameExtents& e = *clientSideShadow;
  if (e.left < 0 || e.right < 0 || e.top < 0 || e.bottom < 0) return frame;
  // In 64 bits: extents come from another program and may be anything.
  const std::int64_t left = std::int64_t{client.left} + e.left;
  const std::int64_t top = std::int64_t{client.top} + e.top;
  const std::int64_t right = std::int64_t{client.right} - e.right;
  const std::int64_t bottom = std::int64_t{client.bottom} - e.bottom;
  if (right <= left || bottom <= top) return frame;
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
}

}  // namespace vistrel::x11
