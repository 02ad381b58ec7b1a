// The capture's clipboard against the real system clipboard: what another
// program pastes is the capture file's picture, and a clipboard that another
// program keeps open is refused without harm.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/bmp_writer.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/unique_handles.h"

namespace vistrel {

void PrintTo(const PixelFormat& format, std::ostream* out) {
  *out << format.bitsPerPixel << " bits per pixel";
}

namespace {

PixelFormat Palette8() {
  PixelFormat format{8, {}};
  for (int i = 0; i < 256; ++i)
    format.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0});
  return format;
}

// Every pixel its own value, so a row or channel out of place shows.
Bitmap Pattern(const PixelFormat& format) {
  Bitmap picture(format);
  picture.SetSize(7, 5);
  for (std::int32_t y = 0; y < 5; ++y)
    for (std::int32_t x = 0; x < 7; ++x) {
      const std::uint32_t v = std::uint32_t(x) * 0x3A1F07u + std::uint32_t(y) * 0x0761C3u + 0x102030u;
      picture.SetPixel(x, y, format.bitsPerPixel == 8 ? (x * 31 + y * 7) % 256 : v);
    }
  return picture;
}

COLORREF ColourOf(const Bitmap& picture, int x, int y) {
  const std::uint32_t p = picture.Pixel(x, y);
  switch (picture.BitsPerPixel()) {
    case 32:
    case 24: return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    case 16: {
      const auto expand = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
      return RGB(expand((p >> 10) & 31), expand((p >> 5) & 31), expand(p & 31));
    }
    default: {
      const PaletteEntry e = picture.Format().palette.at(p);
      return RGB(e.red, e.green, e.blue);
    }
  }
}

bool Near(COLORREF a, COLORREF b) {
  const auto close = [](int u, int v) { return std::abs(u - v) <= 8; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
         close(GetBValue(a), GetBValue(b));
}

std::vector<std::uint8_t> ClipboardDib() {
  std::vector<std::uint8_t> bytes;
  if (!::OpenClipboard(nullptr)) return bytes;
  if (const HANDLE data = ::GetClipboardData(CF_DIB)) {
    const auto* at = static_cast<const std::uint8_t*>(::GlobalLock(data));
    if (at) bytes.assign(at, at + ::GlobalSize(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return bytes;
}

win32::UniqueWindow OwnerWindow() {
  return win32::UniqueWindow(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                               nullptr, nullptr, nullptr));
}

class Win32ClipboardAtDepth : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(Win32ClipboardAtDepth, PastedPictureIsTheCaptureFilesPicture) {
  const auto owner = OwnerWindow();
  win32::Win32Clipboard clipboard(owner.Get());
  const Bitmap picture = Pattern(GetParam());
  ASSERT_TRUE(clipboard.PutPicture(picture));

  // The DIB as stored: the file's bytes after its 14-byte file header (the
  // system may round the block up).
  const std::vector<std::uint8_t> file = EncodeBmp(picture);
  std::vector<std::uint8_t> dib = ClipboardDib();
  ASSERT_GE(dib.size(), file.size() - 14);
  dib.resize(file.size() - 14);
  EXPECT_EQ(dib, std::vector<std::uint8_t>(file.begin() + 14, file.end()));

  // The same picture as the system itself turns it into a bitmap for a
  // program that pastes one.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  win32::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  {
    const win32::SelectedObject selected(dc.Get(), bitmap);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_TRUE(Near(::GetPixel(dc.Get(), x, y), ColourOf(picture, x, y))) << x << "," << y;
  }
  ::CloseClipboard();
}

INSTANTIATE_TEST_SUITE_P(Depths, Win32ClipboardAtDepth,
                         ::testing::Values(PixelFormat{32, {}}, PixelFormat{24, {}},
                                           PixelFormat{16, {}}, Palette8()),
                         [](const auto& info) { return std::to_string(info.param.bitsPerPixel) + "bit"; });

TEST(Win32Clipboard, ClipboardKeptOpenElsewhereIsRefusedAndKeepsWhatItHeld) {
  const auto owner = OwnerWindow();
  win32::Win32Clipboard clipboard(owner.Get());
  const Bitmap first = Pattern(PixelFormat{24, {}});
  ASSERT_TRUE(clipboard.PutPicture(first));
  const std::vector<std::uint8_t> before = ClipboardDib();

  // Another thread keeps it open, as another program would.
  std::promise<void> opened;
  std::promise<void> release;
  std::thread holder([&] {
    ::OpenClipboard(nullptr);
    opened.set_value();
    release.get_future().wait();
    ::CloseClipboard();
  });
  opened.get_future().wait();
  EXPECT_FALSE(clipboard.PutPicture(Pattern(PixelFormat{32, {}})));
  release.set_value();
  holder.join();

  EXPECT_EQ(ClipboardDib(), before);
}

}  // namespace
}  // namespace vistrel
