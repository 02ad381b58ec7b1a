/*
 * Draws the fake's 3 by 2 cursor into pictures of a given box and checks where it lands, that a
 * missing cursor changes nothing, and that positions outside 32 bits raise an error.
 */
#include "capture/cursor_drawing.h"

#include <gtest/gtest.h>

#include <limits>

#include "fakes/fake_screen.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using testing::FakeScreen;

TEST(DrawCursorInside, TopLeftIsTheScreenPointLessHotSpotInThePictureOfTheBox) {
  struct Case { std::int32_t x, y, hotX, hotY; Rect box; std::int32_t wantX, wantY; };
  // The expected point is position less hot spot less the box's corner: 100 - 10 - 80 = 10 and 50
  // - 8 - 30 = 12. A negative hot spot moves the cursor right and down: 5 + 4 + 10 = 19.
  for (const Case c : {Case{100, 50, 10, 8, {80, 30, 144, 78}, 10, 12},
                       Case{300, 400, 0, 0, {299, 398, 363, 446}, 1, 2},
                       Case{3, 2, 4, 3, {-5, -4, 59, 44}, 4, 3},
                       Case{5, 5, -4, -2, {-10, -20, 54, 28}, 19, 27},
                       Case{-60, 10, 1, 1, {-62, 0, 2, 48}, 1, 9}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    FakeScreen screen(64, 48, PixelFormat{16, {}});  // pixels read back as drawn
    screen.hotSpotX = c.hotX;
    screen.hotSpotY = c.hotY;
    Bitmap result = screen.NewScreenBitmap();
    result.SetSize(c.box.Width(), c.box.Height());
    result.FillWhite();
    Region region;
    region.Add(c.box);
    std::optional<Bitmap> patch;
    // The region equals the box, so no part of the cursor is clipped. The desktop's corner at
    // (-100, -100) must not shift the result.
    DrawCursorInside(screen, {0x77, c.x, c.y}, {-100, -100, 400, 500}, region, c.box, result, patch);
    for (std::int32_t y = 0; y < result.Height(); ++y)
      for (std::int32_t x = 0; x < result.Width(); ++x) {
        const bool cursor = x >= c.wantX && x < c.wantX + 3 && y >= c.wantY && y < c.wantY + 2;
        ASSERT_EQ(result.Pixel(x, y), cursor ? FakeScreen::kCursorPixel : result.WhitePixel())
            << x << "," << y;
      }
  }
}

TEST(DrawCursorInside, NoCursorHandleLeavesThePictureAsItWas) {
  FakeScreen screen(8, 8);
  Bitmap result = screen.NewScreenBitmap();
  result.SetSize(8, 8);
  result.FillWhite();
  Region region;
  region.Add({0, 0, 8, 8});
  std::optional<Bitmap> patch;
  DrawCursorInside(screen, {0, 2, 2}, {0, 0, 8, 8}, region, {0, 0, 8, 8}, result, patch);
  EXPECT_EQ(result.Pixel(2, 2), result.WhitePixel());
  // The fake's mark for a cursor that was not drawn; other tests find (0, 0) after a drawing.
  EXPECT_EQ(screen.cursorDrawnAt, std::make_pair(-999, -999));
}

TEST(DrawCursorInside, PositionThatDoesNotFitOnTheDesktopRaisesIntegerOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  FakeScreen screen(64, 48);
  Bitmap result = screen.NewScreenBitmap();
  result.SetSize(4, 4);
  Region region;
  region.Add({0, 0, 4, 4});
  std::optional<Bitmap> patch;
  screen.hotSpotX = 6;
  // The hot spot alone goes too far: the lowest value plus 5, less 6, is one below the range.
  EXPECT_THROW(DrawCursorInside(screen, {0x77, kMin + 5, 0}, {0, 0, 4, 4}, region, {0, 0, 4, 4},
                                result, patch),
               IntegerOverflowError);
  screen.hotSpotX = 0;
  // Now the position fits, but taking off the desktop's left edge of 10 does not. The box starts
  // at 0, so it cannot be the cause.
  EXPECT_THROW(DrawCursorInside(screen, {0x77, kMin + 5, 0}, {10, 0, 14, 4}, region, {0, 0, 4, 4},
                                result, patch),
               IntegerOverflowError);
}

}  // namespace
}  // namespace vistrel
