// What every system's Clipboard keeps to, run against the real clipboard of
// each: Qt's (offscreen) in the native tree, the Win32 one under Wine. Each
// test program gives its clipboard through MakeClipboardUnderTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "clipboard_contract.h"

namespace vistrel::contract {
namespace {

// Every pixel its own colour, so a row or channel out of place shows.
std::shared_ptr<Bitmap> Pattern(std::uint32_t seed) {
  auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(7, 5);
  for (std::int32_t y = 0; y < 5; ++y)
    for (std::int32_t x = 0; x < 7; ++x)
      picture->SetPixel(x, y, 0xff000000u | ((std::uint32_t(x) * 0x3A1F07u + std::uint32_t(y) * 0x0761C3u + seed) & 0xffffffu));
  picture->MarkOpaque();
  return picture;
}

// The offered picture is what a program pastes; the clipboard holds it (to
// make the copy when asked) until another takes its place, then lets it go.
TEST(ClipboardContract, OfferedPictureIsPastedAndHeldUntilAnotherTakesItsPlace) {
  const auto under = MakeClipboardUnderTest();
  const auto first = Pattern(0x102030);
  const auto second = Pattern(0x405060);
  ASSERT_TRUE(under->Clipboard().PutPicture(first));
  EXPECT_EQ(under->PasteDiffersFrom(*first), "");
  EXPECT_EQ(first.use_count(), 2) << "the clipboard keeps the picture to make the copy later";

  ASSERT_TRUE(under->Clipboard().PutPicture(second));
  EXPECT_EQ(under->PasteDiffersFrom(*second), "");
  EXPECT_EQ(first.use_count(), 1) << "the earlier picture is let go";
}

// No picture, or one without pixels, is not offered, with the same answer on
// every system; what was offered before stays.
TEST(ClipboardContract, NoPictureOrOneWithoutPixelsIsRefusedAndTheEarlierOneStays) {
  const auto under = MakeClipboardUnderTest();
  const auto earlier = Pattern(0x708090);
  ASSERT_TRUE(under->Clipboard().PutPicture(earlier));
  EXPECT_FALSE(under->Clipboard().PutPicture(nullptr));
  EXPECT_FALSE(under->Clipboard().PutPicture(std::make_shared<Bitmap>(PixelFormat{32, {}})));
  EXPECT_EQ(under->PasteDiffersFrom(*earlier), "");
  EXPECT_EQ(earlier.use_count(), 2);
}

}  // namespace
}  // namespace vistrel::contract
