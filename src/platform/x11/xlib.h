#pragma once

// Xlib for this program's own code. Xlib defines some names as function-like
// macros that rewrite our members of the same name (Bitmap::WhitePixel); the
// functions XWhitePixel and XBlackPixel do the same job.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#undef WhitePixel
#undef BlackPixel
