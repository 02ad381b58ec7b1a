#include "graphics/region.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vistrel {
namespace {

// "top-bottom: left-right left-right | ..." reads better in a failure than
// nested vectors.
std::string Text(const std::vector<Region::Band>& bands) {
  std::ostringstream text;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    text << (i > 0 ? " | " : "") << bands[i].top << "-" << bands[i].bottom << ":";
    for (const Region::Span& span : bands[i].spans) text << " " << span.left << "-" << span.right;
  }
  return text.str();
}

constexpr Rect kScreen{0, 0, 1000, 800};

struct Case {
  const char* what;
  std::vector<Rect> rects;
  Rect clip;
  Rect box;
  const char* bands;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"nothing added", {}, kScreen, {}, ""},
      {"one rectangle", {{10, 20, 30, 40}}, kScreen, {10, 20, 30, 40}, "20-40: 10-30"},
      {"reversed edges are put in order", {{30, 40, 10, 20}}, kScreen, {10, 20, 30, 40}, "20-40: 10-30"},
      {"reversed in one direction only", {{30, 20, 10, 40}}, kScreen, {10, 20, 30, 40}, "20-40: 10-30"},
      {"empty rectangles add nothing", {{5, 5, 5, 10}, {5, 5, 10, 5}, {}}, kScreen, {}, ""},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, kScreen, {0, 0, 15, 15},
       "0-5: 0-10 | 5-10: 0-15 | 10-15: 5-15"},
      {"touching side by side become one span", {{0, 0, 10, 10}, {10, 0, 20, 10}}, kScreen,
       {0, 0, 20, 10}, "0-10: 0-20"},
      {"touching one above the other become one band", {{0, 0, 10, 10}, {0, 10, 10, 20}},
       kScreen, {0, 0, 10, 20}, "0-20: 0-10"},
      {"disjoint rows leave rows without band", {{0, 0, 10, 10}, {20, 30, 25, 35}}, kScreen,
       {0, 0, 25, 35}, "0-10: 0-10 | 30-35: 20-25"},
      {"disjoint on the same rows keep a gap", {{8, 0, 12, 10}, {0, 0, 5, 10}}, kScreen,
       {0, 0, 12, 10}, "0-10: 0-5 8-12"},
      {"one inside another", {{0, 0, 20, 20}, {5, 5, 10, 10}}, kScreen, {0, 0, 20, 20},
       "0-20: 0-20"},
      {"menu apart from its window", {{100, 100, 300, 250}, {320, 120, 400, 300}}, kScreen,
       {100, 100, 400, 300}, "100-120: 100-300 | 120-250: 100-300 320-400 | 250-300: 320-400"},
      {"cut to the clip", {{-10, -10, 50, 50}}, {0, 0, 20, 30}, {0, 0, 20, 30}, "0-30: 0-20"},
      {"maximised frame past the screen edges", {{-8, -8, 1008, 808}}, kScreen, kScreen,
       "0-800: 0-1000"},
      {"wholly outside the clip", {{1200, 0, 1300, 100}}, kScreen, {}, ""},
      {"partly outside keeps only the inside part", {{1200, 0, 1300, 100}, {990, 790, 1100, 900}},
       kScreen, {990, 790, 1000, 800}, "790-800: 990-1000"},
      {"clip off the origin", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {5, 2, 25, 8}, {5, 2, 25, 8},
       "2-8: 5-10 20-25"},
      {"three spans joined by a bridge", {{0, 0, 4, 3}, {6, 0, 9, 3}, {3, 1, 7, 2}}, kScreen,
       {0, 0, 9, 3}, "0-1: 0-4 6-9 | 1-2: 0-9 | 2-3: 0-4 6-9"},
  };
  return cases;
}

Region Make(const std::vector<Rect>& rects) {
  Region region;
  for (const Rect& rect : rects) region.Add(rect);
  return region;
}

TEST(Region, BoundingBoxIsTheBoxOfThePartInsideTheClip) {
  for (const Case& c : Cases())
    EXPECT_EQ(Make(c.rects).BoundingBox(c.clip), c.box) << c.what;
}

TEST(Region, BandsAreSortedDisjointAndMerged) {
  for (const Case& c : Cases()) EXPECT_EQ(Text(Make(c.rects).Bands(c.clip)), c.bands) << c.what;
}

TEST(Region, IsEmptyOnlyWhenNoRectangleCoversAPixel) {
  EXPECT_TRUE(Make({}).IsEmpty());
  EXPECT_TRUE(Make({{3, 3, 3, 9}, {1, 1, 0, 1}}).IsEmpty());
  EXPECT_FALSE(Make({{3, 3, 3, 9}, {4, 5, 2, 1}}).IsEmpty());
}

TEST(Region, ContainsExcludesRightAndBottomEdges) {
  const Region region = Make({{0, 0, 10, 10}, {25, 35, 5, 5}});  // second one reversed
  struct Point { std::int32_t x, y; bool inside; };
  for (const Point p : {Point{0, 0, true}, Point{9, 9, true}, Point{10, 5, true},
                        Point{24, 34, true}, Point{25, 34, false}, Point{24, 35, false},
                        Point{4, 10, false}, Point{-1, 0, false}, Point{5, 5, true},
                        Point{10, 4, false}}) {
    EXPECT_EQ(region.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;
  }
}

// Bands of many scattered rectangles, checked row by row against Contains.
TEST(Region, BandsOfFiveHundredRectanglesMatchPixelByPixelMembership) {
  Region region;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::int32_t limit) {
    seed = seed * 1103515245u + 12345u;
    return std::int32_t((seed >> 8) % std::uint32_t(limit));
  };
  for (int i = 0; i < 500; ++i) {
    const std::int32_t x = next(220) - 20, y = next(180) - 20;
    // Some reversed, some empty, some touching the previous ones.
    region.Add({x, y, x + next(30) - 3, y + next(25) - 3});
  }
  const Rect clip{-5, -3, 190, 150};
  const std::vector<Region::Band> bands = region.Bands(clip);

  Rect box{};
  bool any = false;
  std::int32_t previousBottom = clip.top;
  std::size_t b = 0;
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    std::vector<Region::Span> expected;
    for (std::int32_t x = clip.left; x < clip.right; ++x) {
      if (!region.Contains(x, y)) continue;
      if (!expected.empty() && expected.back().right == x)
        ++expected.back().right;
      else
        expected.push_back({x, x + 1});
      box = any ? Rect{std::min(box.left, x), box.top, std::max(box.right, x + 1), y + 1}
                : Rect{x, y, x + 1, y + 1};
      any = true;
    }
    while (b < bands.size() && bands[b].bottom <= y) ++b;
    const bool inBand = b < bands.size() && bands[b].top <= y;
    if (expected.empty()) {
      ASSERT_FALSE(inBand) << "row " << y << " has a band but no pixel";
      continue;
    }
    ASSERT_TRUE(inBand) << "row " << y << " has pixels but no band";
    ASSERT_EQ(bands[b].spans, expected) << "row " << y;
  }
  for (const Region::Band& band : bands) {
    ASSERT_LT(band.top, band.bottom);
    ASSERT_GE(band.top, previousBottom) << "bands overlap or go upwards";
    previousBottom = band.bottom;
  }
  EXPECT_TRUE(any);
  EXPECT_EQ(region.BoundingBox(clip), box);
}

TEST(Region, IntersectionHoldsExactlyThePixelsInBoth) {
  Region windows;
  windows.Add({-30, 20, 10, 35});
  windows.Add({-5, 47, -25, 30});  // reversed edges count as in Add
  windows.Add({50, 0, 60, 5});
  Region monitors;
  monitors.Add({0, 0, 64, 48});
  monitors.Add({-40, 6, 0, 40});
  const Region both = windows.Intersected(monitors);
  for (std::int32_t y = -2; y < 50; ++y)
    for (std::int32_t x = -42; x < 66; ++x)
      ASSERT_EQ(both.Contains(x, y), windows.Contains(x, y) && monitors.Contains(x, y))
          << x << "," << y;
  EXPECT_TRUE(windows.Intersected(Region()).IsEmpty());
}

}  // namespace
}  // namespace vistrel
