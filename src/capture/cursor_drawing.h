#pragma once

#include <optional>

#include "graphics/bitmap.h"
#include "graphics/region.h"
#include "platform/screen_platform.h"
#include "support/rect.h"

namespace vistrel {

// Draws cursor (as the reading found it) into result, the crop of the
// desktop (whose rectangle is origin) to box, as if it had been drawn on the
// desktop before the crop: only inside region, where result shows the
// desktop; the white gaps of the box stay white. Its top-left corner is its
// position less its hot spot; a cursor reported hidden is drawn all the
// same. The platform draws into patch, a bitmap of its own kept between
// calls (made when empty or of another format), which then goes back into
// result span by span. Raises "Integer overflow" when the position, taken
// on the desktop, does not fit.
void DrawCursorInside(platform::ScreenPlatform& screen, const platform::CursorState& cursor,
                      const Rect& origin, const Region& region, const Rect& box, Bitmap& result,
                      std::optional<Bitmap>& patch);

}  // namespace vistrel
