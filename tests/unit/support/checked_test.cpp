#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/checked.h"
#include "support/errors.h"
#include "support/rect.h"

namespace vistrel {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(CheckedArithmetic, InRangeResultsAreExact) {
  EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_EQ(CheckedSub(kMin + 1, 1), kMin);
  EXPECT_EQ(CheckedSub(0, kMax), -kMax);
}

TEST(CheckedArithmetic, OverflowRaisesIntegerOverflowText) {
  struct Case { std::int32_t a, b; bool add; };
  for (const Case c : {Case{kMax, 1, true}, Case{kMin, -1, true}, Case{kMin, 1, false},
                       Case{0, kMin, false}, Case{kMax, -1, false}}) {
    try {
      c.add ? CheckedAdd(c.a, c.b) : CheckedSub(c.a, c.b);
      ADD_FAILURE() << c.a << (c.add ? " + " : " - ") << c.b << " did not raise";
    } catch (const IntegerOverflowError& e) {
      EXPECT_STREQ(e.what(), "Integer overflow");
    }
  }
}

TEST(Rect, WidthOfARectangleSpanningMoreThan31BitsOverflows) {
  EXPECT_EQ((Rect{-10, -5, 20, 15}.Width()), 30);
  EXPECT_THROW((Rect{kMin, 0, kMax, 1}.Width()), IntegerOverflowError);
}

TEST(ErrorTexts, AreTheSystemsOwnWithTheFileNameFilledIn) {
  EXPECT_STREQ(RangeCheckError().what(), "Range check error");
  EXPECT_STREQ(FileCreateError("C:\\T\\Cap1.bmp").what(), "ファイル C:\\T\\Cap1.bmp を作成できません");
  EXPECT_STREQ(StreamWriteError().what(), "ストリームへの書き込みエラー");
  EXPECT_STREQ(OutOfResourcesError().what(), "システム リソースが足りません");
  EXPECT_STREQ(OutOfResourcesError("Not enough memory").what(), "Not enough memory");
}

}  // namespace
}  // namespace vistrel
