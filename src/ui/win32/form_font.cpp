#include "ui/win32/form_font.h"

#include <cwchar>

#include "platform/win32/system_error.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handles.h"
#include "ui/form_layout.h"

namespace vistrel::ui {

namespace {

constexpr const wchar_t* kStandIns[] = {
    L"MS Gothic", L"Noto Sans Mono CJK JP", L"Noto Sans CJK JP", L"Yu Gothic UI", L"Meiryo UI",
    L"MS UI Gothic",
};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool FaceExists(HDC dc, const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  bool found = false;
  ::EnumFontFamiliesExW(dc, &query, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

std::wstring ResolveFontFace(const TFontDescription& font) {
  const win32::WindowDc screen = win32::WindowDc::OfClientArea(nullptr);
  const std::wstring own = win32::Widen(font.name);
  if (FaceExists(screen.Get(), own)) return own;
  for (const wchar_t* face : kStandIns) {
    if (FaceExists(screen.Get(), face)) return face;
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont.lfFaceName;
}

win32::UniqueFont CreateFormFont(const TObjectDescription& form, std::uint32_t dpi) {
  const TFontDescription& font = form.font;
  const std::wstring face = ResolveFontFace(font);
  const bool standIn = face != win32::Widen(font.name);
  LOGFONTW description{};
  // Positive: the cell height; negative: the character height alone.
  description.lfHeight = ScaleToDpi(standIn ? form.textHeight : font.height, static_cast<std::int32_t>(dpi),
                                    form.pixelsPerInch);
  description.lfWeight = (font.style & fsBold) ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (font.style & fsItalic) ? TRUE : FALSE;
  description.lfUnderline = (font.style & fsUnderline) ? TRUE : FALSE;
  description.lfStrikeOut = (font.style & fsStrikeOut) ? TRUE : FALSE;
  description.lfCharSet = font.charset;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  win32::UniqueFont result(::CreateFontIndirectW(&description));
  if (!result) win32::ThrowResourceError();
  return result;
}

}  // namespace vistrel::ui
