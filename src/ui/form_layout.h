#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "support/rect.h"
#include "ui/form_description.h"

namespace vistrel {

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// value * dpi / designDpi, rounded half away from zero (as the system's
// MulDiv), so a layout and its fonts scale by the same rule.
std::int32_t ScaleToDpi(std::int32_t value, std::int32_t dpi, std::int32_t designDpi);

// An object's stored bounds at dpi, in its parent's client coordinates.
Rect ScaledBounds(const TObjectDescription& object, std::int32_t dpi, std::int32_t designDpi);

// The client size the form was laid out for: the extent of the objects placed
// directly on it (the panel across the top and the scroll box below it reach
// 336 by 340). The stored outer size holds a frame of one particular system
// style; the client size is what the children need whatever the frame.
Size DesignedClientSize(TFormDescription form);

struct AlignedControl {
  TAlign align = TAlign::alNone;
  Rect bounds;  // current bounds in the parent's client coordinates
};

// Where each control goes in a client area of the given size: top-aligned
// ones stack from the top edge across the whole width in the order of their
// current top, then a client-aligned one takes what is left; the others keep
// their bounds. The result is in the order of controls.
std::vector<Rect> AlignControls(std::span<const AlignedControl> controls, Size client);

}  // namespace vistrel
