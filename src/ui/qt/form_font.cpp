#include "ui/qt/form_font.h"

#include <fontconfig/fontconfig.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

namespace vistrel::ui {
namespace {

struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct CharSetFree {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;
using CharSet = std::unique_ptr<FcCharSet, CharSetFree>;

// The family fontconfig picks; empty when it has none (Qt then uses its
// default, which is still better than no window).
QString MatchFamily(const std::string& name, std::string_view sampleText) {
  Pattern pattern(FcPatternCreate());
  CharSet characters(FcCharSetCreate());
  if (!pattern || !characters) return {};
  const QString sample = QString::fromUtf8(sampleText.data(), static_cast<qsizetype>(sampleText.size()));
  for (const char32_t code : sample.toUcs4()) FcCharSetAddChar(characters.get(), code);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
  // The form's face is fixed-pitch; among the faces that fit, prefer one.
  FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

}  // namespace

QFont FormFont(const TFontDescription& font, std::string_view sampleText) {
  QFont result;
  const QString family = MatchFamily(std::string(font.name), sampleText);
  if (!family.isEmpty()) result.setFamilies(QStringList{family});
  // A negative height is the character height without internal leading,
  // which is what a pixel size means to Qt.
  const int height = font.height < 0 ? -font.height : font.height;
  if (height > 0) result.setPixelSize(height);
  result.setBold(font.style & fsBold);
  result.setItalic(font.style & fsItalic);
  result.setUnderline(font.style & fsUnderline);
  result.setStrikeOut(font.style & fsStrikeOut);
  return result;
}

}  // namespace vistrel::ui
