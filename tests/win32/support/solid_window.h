#pragma once

#include <windows.h>

#include "platform/win32/unique_handles.h"

namespace vistrel::testing {

inline constexpr COLORREF kPaint = RGB(10, 200, 30);

// A borderless top-most window painted in kPaint with the arrow cursor over
// it, shown, made the foreground window and painted before it is returned.
win32::UniqueWindow ShowSolidWindow(RECT where);

}  // namespace vistrel::testing
