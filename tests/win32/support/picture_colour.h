#pragma once

#include <windows.h>

#include "graphics/bitmap.h"

namespace vistrel::testing {

// The colour a picture's pixel stands for, at every depth a screen can have.
COLORREF ColourAt(const Bitmap& picture, int x, int y);

// Whether two colours agree within what a screen of fewer bits may round.
bool Near(COLORREF a, COLORREF b);

}  // namespace vistrel::testing
