#pragma once

#include <optional>

#include "graphics/bitmap.h"
#include "graphics/region.h"
#include "platform/screen_platform.h"
#include "support/rect.h"

namespace vistrel {

// The window's outer rectangle in screen coordinates, unclamped.
Rect GetWindowBounds(platform::ScreenPlatform& screen, platform::WindowHandle window);

// The frame the user sees: where the system draws invisible resize borders
// outside a window (Windows 10 and 11), the rectangle within them; else the
// outer rectangle, as GetWindowBounds gives it.
Rect GetVisibleWindowBounds(platform::ScreenPlatform& screen, platform::WindowHandle window);

// Draws the current cursor into target, whose pixel (0, 0) shows screen point
// (origin.left, origin.top). Raises "Integer overflow" when the position does
// not fit. A cursor reported hidden is drawn all the same.
void DrawCursor(platform::ScreenPlatform& screen, const Rect& origin, Bitmap& target);

// Draws the current cursor into result, the crop of the desktop (whose
// rectangle is origin) to box, as if it had been drawn on the desktop before
// the crop: only inside region, where result shows the desktop; the white
// gaps of the box stay white. The platform draws into patch, a bitmap of its
// own kept between calls (made when empty or of another format), which then
// goes back into result span by span. Raises "Integer overflow" as
// DrawCursor does.
void DrawCursorInside(platform::ScreenPlatform& screen, const Rect& origin, const Region& region,
                      const Rect& box, Bitmap& result, std::optional<Bitmap>& patch);

// Gives bitmap (from NewScreenBitmap) the desktop's size and fills it with the
// screen and the cursor. Returns the desktop's rectangle: pixel (x, y) of the
// picture shows screen point (x + left, y + top). When the system refuses the
// copy the picture is white under the cursor, whatever it held before.
Rect GrabDesktop(platform::ScreenPlatform& screen, Bitmap& bitmap);

// The part of desktop that the monitors show: desktop itself when the system
// names no monitor.
Region ShownDesktop(platform::ScreenPlatform& screen, const Rect& desktop);

}  // namespace vistrel
