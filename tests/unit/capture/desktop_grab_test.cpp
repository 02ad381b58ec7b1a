#include "capture/desktop_grab.h"

#include <gtest/gtest.h>

#include <limits>

#include "fakes/fake_screen.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using testing::FakeScreen;

TEST(DrawCursor, TopLeftIsTheScreenPointLessHotSpotLessOrigin) {
  struct Case { std::int32_t x, y, hotX, hotY; Rect origin; std::int32_t wantX, wantY; };
  for (const Case c : {Case{100, 50, 10, 8, {0, 0, 1920, 1080}, 90, 42},
                       Case{300, 400, 0, 0, {200, 100, 900, 900}, 100, 300},
                       Case{3, 2, 10, 8, {0, 0, 64, 48}, -7, -6},
                       Case{5, 5, -4, -2, {-10, -20, 64, 48}, 19, 27}}) {
    FakeScreen screen(64, 48);
    screen.cursor = {0x77, c.x, c.y};
    screen.hotSpotX = c.hotX;
    screen.hotSpotY = c.hotY;
    Bitmap target = screen.NewScreenBitmap();
    target.SetSize(64, 48);
    DrawCursor(screen, c.origin, target);
    EXPECT_EQ(screen.cursorDrawnAt, std::make_pair(c.wantX, c.wantY)) << c.x << "," << c.y;
  }
}

TEST(DrawCursor, PositionThatDoesNotFitRaisesIntegerOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  FakeScreen screen(64, 48);
  Bitmap target(PixelFormat{32, {}});
  target.SetSize(4, 4);
  screen.cursor = {0x77, kMin + 5, 0};
  screen.hotSpotX = 6;
  EXPECT_THROW(DrawCursor(screen, {0, 0, 4, 4}, target), IntegerOverflowError);
  screen.hotSpotX = 0;
  EXPECT_THROW(DrawCursor(screen, {10, 0, 4, 4}, target), IntegerOverflowError);
}

TEST(GrabDesktop, PictureIsTheDesktopSizeAndShowsEachScreenPointWithTheCursor) {
  FakeScreen screen(40, 30);
  screen.cursor = {0x77, 39, 3};  // at the right edge: only one column shows
  screen.hotSpotX = 0;
  Bitmap picture = screen.NewScreenBitmap();
  GrabDesktop(screen, picture);
  ASSERT_EQ(picture.Width(), 40);
  ASSERT_EQ(picture.Height(), 30);
  for (std::int32_t y = 0; y < 30; ++y)
    for (std::int32_t x = 0; x < 40; ++x) {
      const bool underCursor = x == 39 && (y == 3 || y == 4);
      ASSERT_EQ(picture.Pixel(x, y), underCursor ? FakeScreen::kCursorPixel : screen.ScreenPixel(x, y))
          << x << "," << y;
    }
}

TEST(GrabDesktop, NoCursorHandleLeavesThePictureAsGrabbed) {
  FakeScreen screen(8, 8);
  screen.cursor = {0, 2, 2};
  Bitmap picture = screen.NewScreenBitmap();
  GrabDesktop(screen, picture);
  EXPECT_EQ(picture.Pixel(2, 2), screen.ScreenPixel(2, 2));
}

TEST(GrabDesktop, RefusedCopyIntoAPictureThatHeldAnEarlierScreenLeavesItWhiteUnderTheCursor) {
  FakeScreen screen(8, 6);
  screen.cursor = {0x77, 1, 1};
  Bitmap picture = screen.NewScreenBitmap();
  GrabDesktop(screen, picture);
  screen.copyFails = true;
  screen.cursor = {0x77, 4, 2};
  GrabDesktop(screen, picture);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 8; ++x) {
      const bool underCursor = x >= 4 && x < 7 && y >= 2 && y < 4;
      ASSERT_EQ(picture.Pixel(x, y), underCursor ? FakeScreen::kCursorPixel : picture.WhitePixel())
          << x << "," << y;
    }
}

TEST(GetVisibleWindowBounds, VisibleFrameWhereTheSystemGivesOneElseTheOuterRectangle) {
  FakeScreen screen(64, 48);
  const auto framed = screen.AddWindow("Notepad", {93, 40, 707, 547}, Rect{100, 40, 700, 540});
  const auto plain = screen.AddWindow("#32768", {-20, 30, 10, 90});
  struct Case { const char* name; platform::WindowHandle window; Rect want; };
  for (const Case& c : {Case{"framed window", framed, {100, 40, 700, 540}},
                        Case{"no frame reported", plain, {-20, 30, 10, 90}},
                        Case{"window that is gone", 0x9999, {}},
                        Case{"no window", 0, {}}}) {
    const Rect got = GetVisibleWindowBounds(screen, c.window);
    EXPECT_TRUE(got == c.want) << c.name << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}

}  // namespace
}  // namespace vistrel
