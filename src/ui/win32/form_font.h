#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/win32/unique_handles.h"
#include "ui/form_description.h"

namespace vistrel::ui {

// The face the font is made with: its own when the system has it, else the
// first Japanese-capable stand-in that is there (the same Gothic under its
// English name, then Noto, Yu Gothic, Meiryo), else the system's message font.
std::wstring ResolveFontFace(const TFontDescription& font);

// The form's font at dpi, its height scaled from the form's design DPI. A
// stand-in face is sized by its whole cell to the form's text height: the
// Gothic's cell is its character height, while CJK stand-ins carry a large
// leading that would not fit the fields laid out for it.
win32::UniqueFont CreateFormFont(const TObjectDescription& form, std::uint32_t dpi);

}  // namespace vistrel::ui
