// The capture's clipboard against the real system clipboard: what another
// program pastes is the capture file's picture, and a clipboard that another
// program keeps open is refused without harm.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/bmp_writer.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/unique_handles.h"
#include "support/message_pump.h"
#include "support/picture_colour.h"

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

std::vector<std::uint8_t> DibOf(const Bitmap& picture) {
  const std::vector<std::uint8_t> file = EncodeBmp(picture);
  return std::vector<std::uint8_t>(file.begin() + 14, file.end());
}

// The clipboard's DIB cut to the picture's own size (the system may round
// the block up).
std::vector<std::uint8_t> PastedDib(std::size_t size) {
  std::vector<std::uint8_t> dib = ClipboardDib();
  if (dib.size() > size) dib.resize(size);
  return dib;
}

class Win32ClipboardAtDepth : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(Win32ClipboardAtDepth, PastedPictureIsTheCaptureFilesPicture) {
  win32::Win32Clipboard clipboard;
  const auto shared = std::make_shared<Bitmap>(Pattern(GetParam()));
  const Bitmap& picture = *shared;
  ASSERT_TRUE(clipboard.PutPicture(shared));

  // The DIB as stored: the file's bytes after its 14-byte file header.
  const std::vector<std::uint8_t> expected = DibOf(picture);
  EXPECT_EQ(PastedDib(expected.size()), expected);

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
        EXPECT_TRUE(testing::Near(::GetPixel(dc.Get(), x, y), testing::ColourAt(picture, x, y))) << x << "," << y;
  }
  ::CloseClipboard();
}

INSTANTIATE_TEST_SUITE_P(Depths, Win32ClipboardAtDepth,
                         ::testing::Values(PixelFormat{32, {}}, PixelFormat{24, {}},
                                           PixelFormat{16, {}}, Palette8()),
                         [](const auto& info) { return std::to_string(info.param.bitsPerPixel) + "bit"; });

TEST(Win32Clipboard, ClipboardKeptOpenElsewhereIsRefusedAndStillGivesTheOfferedPicture) {
  win32::Win32Clipboard clipboard;
  const auto first = std::make_shared<Bitmap>(Pattern(PixelFormat{24, {}}));
  ASSERT_TRUE(clipboard.PutPicture(first));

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
  EXPECT_FALSE(clipboard.PutPicture(std::make_shared<Bitmap>(Pattern(PixelFormat{32, {}}))));
  release.set_value();
  holder.join();

  // Nothing was made before this paste: it renders the first picture now.
  const std::vector<std::uint8_t> expected = DibOf(*first);
  EXPECT_EQ(PastedDib(expected.size()), expected);
}

// A program pastes the announced picture exactly while the next capture
// wants the clipboard: it holds the clipboard open and waits for this program
// to render. Answering that wait lets both through: the paste gets the earlier
// picture, and the clipboard then the newer one.
TEST(Win32Clipboard, PasteWaitingOnTheEarlierPictureGetsItAndTheNewerOneStillLands) {
  win32::Win32Clipboard clipboard;
  const auto first = std::make_shared<Bitmap>(Pattern(PixelFormat{24, {}}));
  const auto second = std::make_shared<Bitmap>(Pattern(PixelFormat{32, {}}));
  ASSERT_TRUE(clipboard.PutPicture(first));

  std::promise<void> opened;
  std::atomic<bool> pasted = false;
  std::vector<std::uint8_t> pastedDib;
  std::thread paster([&] {
    ::OpenClipboard(nullptr);
    opened.set_value();
    ::Sleep(50);  // the capture is trying to open the clipboard by now
    if (const HANDLE data = ::GetClipboardData(CF_DIB)) {
      const auto* at = static_cast<const std::uint8_t*>(::GlobalLock(data));
      if (at) pastedDib.assign(at, at + ::GlobalSize(data));
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    pasted = true;
  });
  opened.get_future().wait();
  const bool put = clipboard.PutPicture(second);
  // A paste still waiting (the capture gave up) is answered here, so the
  // test ends either way.
  testing::PumpMessagesUntil([&] { return pasted.load(); }, std::chrono::seconds(10));
  paster.join();

  EXPECT_TRUE(put) << "the newer capture missed the clipboard";
  const std::vector<std::uint8_t> earlier = DibOf(*first);
  pastedDib.resize(std::min(pastedDib.size(), earlier.size()));
  EXPECT_EQ(pastedDib, earlier);
  const std::vector<std::uint8_t> newer = DibOf(*second);
  EXPECT_EQ(PastedDib(newer.size()), newer);
}

// Held until another takes its place, as on every system: see
// tests/contract/clipboard_contract_test.cpp. Here the announcement itself.
TEST(Win32Clipboard, PictureIsOnlyAnnouncedByItsOwnWindow) {
  win32::Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.PutPicture(std::make_shared<Bitmap>(Pattern(PixelFormat{32, {}}))));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(::GetClipboardOwner(), clipboard.Owner());
}

TEST(Win32Clipboard, PasteStillWorksAfterTheClipboardOwnerIsGone) {
  const auto picture = std::make_shared<Bitmap>(Pattern(PixelFormat{24, {}}));
  {
    win32::Win32Clipboard clipboard;
    ASSERT_TRUE(clipboard.PutPicture(picture));
  }
  EXPECT_EQ(picture.use_count(), 1);
  const std::vector<std::uint8_t> expected = DibOf(*picture);
  EXPECT_EQ(PastedDib(expected.size()), expected);
}

}  // namespace
}  // namespace vistrel
