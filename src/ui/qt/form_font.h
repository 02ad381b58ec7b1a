#pragma once

#include <QFont>

#include "ui/form_description.h"

namespace vistrel::ui {

// The form's font where its own face ("ＭＳ ゴシック") is not installed: the
// face fontconfig matches for that name with Japanese and the characters of
// the window's texts, so "変更" never shows as empty boxes. The height is the
// form's character height in the form's own (96-DPI) pixels, which Qt scales
// with everything else.
QFont FormFont(const TFontDescription& font, std::string_view sampleText);

}  // namespace vistrel::ui
