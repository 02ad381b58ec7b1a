#pragma once

#include <algorithm>
#include <cstdint>

#include "support/checked.h"

namespace vistrel {

// A rectangle of pixels: Left <= x < Right, Top <= y < Bottom (right and
// bottom exclusive), in screen coordinates unless said otherwise.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  // Overflow-checked: a rectangle from the system may span more than 2^31.
  std::int32_t Width() const { return CheckedSub(right, left); }
  std::int32_t Height() const { return CheckedSub(bottom, top); }

  // No pixel covered (also true for a rectangle whose edges are reversed).
  bool IsEmpty() const { return right <= left || bottom <= top; }

  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }

  // The pixels in both; an empty result is returned as (0, 0, 0, 0).
  Rect Intersect(const Rect& other) const {
    const Rect r{std::max(left, other.left), std::max(top, other.top),
                 std::min(right, other.right), std::min(bottom, other.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vistrel
