// The main window's picture area for real: Image1 takes the picture's size
// and paints it unscaled at every depth the screen may have, and ScrollBox1
// scrolls over a picture larger than its view.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/win32/application.h"
#include "graphics/bitmap.h"
#include "hotkeys/cool_keys.h"
#include "platform/win32/file_system.h"
#include "platform/win32/hotkey_platform.h"
#include "support/message_pump.h"
#include "ui/win32/form1.h"

namespace vistrel {
namespace {

class Form1Test : public ::testing::Test {
 protected:
  Form1Test() : coolKeys(system), form(coolKeys, [](CaptureView&) {}) {
    form.Show(SW_SHOWNORMAL);
  }

  // The colour on the screen at a point of Image1, as drawn.
  COLORREF ShownAt(int x, int y) {
    ::UpdateWindow(form.Image1->Handle());
    const win32::WindowDc dc = win32::WindowDc::OfClientArea(form.Image1->Handle());
    return ::GetPixel(dc.Get(), x, y) & 0xFFFFFF;
  }

  POINT ImageInScrollBox() {
    RECT r{};
    ::GetWindowRect(form.Image1->Handle(), &r);
    ::MapWindowPoints(nullptr, form.ScrollBox1->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return POINT{r.left, r.top};
  }

  SCROLLINFO Bar(int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(form.ScrollBox1->Handle(), bar, &info)) info = SCROLLINFO{};
    return info;
  }

  bool BarShown(DWORD style) { return (::GetWindowLongW(form.ScrollBox1->Handle(), GWL_STYLE) & style) != 0; }

  win32::Win32ProcessInfo process;
  TApplication application{process};  // the common controls the form uses
  win32::Win32HotKeyPlatform system;
  TCoolKeys coolKeys;
  ui::TForm1 form;
};

TEST_F(Form1Test, EveryControlShowsTheFormsJapaneseCapableFont) {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(form.Button1->Handle(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(form.HotKey1->Handle(), WM_GETFONT, 0, 0)), font);
  LOGFONTW logFont{};
  ASSERT_NE(::GetObjectW(font, sizeof logFont, &logFont), 0);
  EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
  const std::wstring face = logFont.lfFaceName;
  if (face == L"ＭＳ ゴシック") {
    EXPECT_EQ(logFont.lfHeight, -13);  // characters 13 pixels high
  } else {
    EXPECT_EQ(logFont.lfHeight, 13);  // a stand-in's whole cell in the 13 pixels laid out for it
  }
  // The button's caption has glyphs in the face the system chose.
  const win32::WindowDc dc = win32::WindowDc::OfClientArea(form.Button1->Handle());
  const win32::SelectedObject selected(dc.Get(), font);
  WORD glyphs[2] = {};
  ASSERT_EQ(::GetGlyphIndicesW(dc.Get(), L"変更", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 2u);
  EXPECT_NE(glyphs[0], 0xFFFF);
  EXPECT_NE(glyphs[1], 0xFFFF);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.Get(), &metrics);
  RECT field{};
  ::GetClientRect(form.HotKey1->Handle(), &field);
  EXPECT_LE(metrics.tmHeight, field.bottom);
}

TEST_F(Form1Test, PictureIsPaintedUnscaledAtEveryDepth) {
  struct Case {
    PixelFormat format;
    std::uint32_t value;  // stored pixel value
    COLORREF shown;
  };
  const std::vector<PaletteEntry> palette{{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
  for (const Case& c : {
           Case{PixelFormat{32, {}}, 0x00FF0000, RGB(255, 0, 0)},
           Case{PixelFormat{24, {}}, 0x0000FF00, RGB(0, 255, 0)},
           Case{PixelFormat{16, {}}, 0x001F, RGB(0, 0, 255)},   // 5-5-5: blue in the low bits
           Case{PixelFormat{8, palette}, 1, RGB(0, 0, 255)},     // palette entries are blue, green, red
           Case{PixelFormat{4, palette}, 2, RGB(0, 255, 0)},
           Case{PixelFormat{1, {{0, 0, 0, 0}, {255, 255, 255, 0}}}, 0, RGB(0, 0, 0)},
       }) {
    const auto picture = std::make_shared<Bitmap>(c.format);
    picture->SetSize(40, 30);
    picture->SetPixel(39, 29, c.value);  // the far corner, to catch a flipped or shifted copy
    form.ShowPicture(picture);
    EXPECT_EQ(form.Image1->Width(), 40) << c.format.bitsPerPixel;
    EXPECT_EQ(form.Image1->Height(), 30) << c.format.bitsPerPixel;
    EXPECT_EQ(ShownAt(39, 29), c.shown) << c.format.bitsPerPixel;
    EXPECT_EQ(ShownAt(0, 0), RGB(255, 255, 255)) << c.format.bitsPerPixel;
  }
}

TEST_F(Form1Test, ScrollBoxScrollsOverAPictureLargerThanItsView) {
  const auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(1000, 800);
  picture->SetPixel(999, 799, 0x000000FF);  // blue, bottom right
  form.ShowPicture(picture);

  RECT view{};
  ::GetClientRect(form.ScrollBox1->Handle(), &view);
  EXPECT_TRUE(BarShown(WS_HSCROLL));
  EXPECT_TRUE(BarShown(WS_VSCROLL));
  EXPECT_EQ(Bar(SB_HORZ).nMax, 999);
  EXPECT_EQ(Bar(SB_HORZ).nPage, static_cast<UINT>(view.right));
  EXPECT_EQ(Bar(SB_VERT).nMax, 799);
  EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>(view.bottom));

  ::SendMessageW(form.ScrollBox1->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
  ::SendMessageW(form.ScrollBox1->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  const POINT scrolled = ImageInScrollBox();
  EXPECT_EQ(scrolled.x, view.right - 1000);
  EXPECT_EQ(scrolled.y, view.bottom - 800);
  EXPECT_EQ(ShownAt(999, 799), RGB(0, 0, 255));

  ::SendMessageW(form.ScrollBox1->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(ImageInScrollBox().y, 0);

  // A smaller picture afterwards fits: the bars go and the picture is back
  // at the top-left corner.
  const auto smaller = std::make_shared<Bitmap>(PixelFormat{32, {}});
  smaller->SetSize(50, 50);
  form.ShowPicture(smaller);
  EXPECT_FALSE(BarShown(WS_HSCROLL));
  EXPECT_FALSE(BarShown(WS_VSCROLL));
  EXPECT_EQ(ImageInScrollBox().x, 0);
  EXPECT_EQ(ImageInScrollBox().y, 0);
}

TEST_F(Form1Test, AnEmptyPictureLeavesImage1EmptyAndTheAreaInTheFaceColour) {
  const auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(20, 20);
  form.ShowPicture(picture);
  form.ShowPicture(std::make_shared<Bitmap>(PixelFormat{32, {}}));
  EXPECT_EQ(form.Image1->Width(), 0);
  EXPECT_EQ(form.Image1->Height(), 0);
  EXPECT_FALSE(form.Image1->Picture().HasPicture());
  ::UpdateWindow(form.ScrollBox1->Handle());
  const win32::WindowDc dc = win32::WindowDc::OfClientArea(form.ScrollBox1->Handle());
  EXPECT_EQ(::GetPixel(dc.Get(), 5, 5) & 0xFFFFFF, ::GetNearestColor(dc.Get(), ::GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF);
}

}  // namespace
}  // namespace vistrel
