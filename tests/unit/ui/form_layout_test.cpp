#include "ui/form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui/form_description.h"

namespace vistrel {
namespace {

bool Overlap(const Rect& a, const Rect& b) { return !a.Intersect(b).IsEmpty(); }
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Every object's bounds in its parent's client coordinates at dpi, aligned
// the way the window lays its controls out: the form's client area is the
// designed one scaled, containers align their children to their own size.
std::map<std::string, Rect> LayOut(std::int32_t dpi) {
  const TFormDescription form = Form1Description();
  const std::int32_t designDpi = form.front().pixelsPerInch;
  const Size designed = DesignedClientSize(form);
  std::map<std::string, Rect> bounds;
  bounds[std::string(form.front().name)] =
      Rect{0, 0, ScaleToDpi(designed.width, dpi, designDpi), ScaleToDpi(designed.height, dpi, designDpi)};
  for (const auto& parent : form) {
    std::vector<AlignedControl> controls;
    std::vector<std::string> names;
    for (const auto& object : form) {
      if (object.parent != parent.name) continue;
      controls.push_back({object.align, ScaledBounds(object, dpi, designDpi)});
      names.emplace_back(object.name);
    }
    const Rect& own = bounds.at(std::string(parent.name));
    const auto placed = AlignControls(controls, Size{own.Width(), own.Height()});
    for (std::size_t i = 0; i < names.size(); ++i) bounds[names[i]] = placed[i];
  }
  return bounds;
}

TEST(Form1Description, ListsEachObjectAfterItsParentWithButton1BeforeHotKey1) {
  const TFormDescription form = Form1Description();
  std::vector<std::string_view> seen;
  for (const auto& object : form) {
    if (!object.parent.empty()) {
      EXPECT_NE(std::find(seen.begin(), seen.end(), object.parent), seen.end()) << object.name;
    }
    seen.push_back(object.name);
  }
  EXPECT_EQ(seen, (std::vector<std::string_view>{"Form1", "Panel1", "Button1", "HotKey1",
                                                 "ScrollBox1", "Image1"}));
  EXPECT_LT(FindObject(form, "Button1").tabOrder, FindObject(form, "HotKey1").tabOrder);
  EXPECT_LT(FindObject(form, "Panel1").tabOrder, FindObject(form, "ScrollBox1").tabOrder);
  EXPECT_EQ(FindObject(form, "HotKey1").hotKey, 0x4070);
  EXPECT_THROW(FindObject(form, "Edit1"), std::out_of_range);
}

TEST(DesignedClientSize, IsTheExtentOfThePanelAndTheScrollBox) {
  EXPECT_EQ(DesignedClientSize(Form1Description()), (Size{336, 340}));
}

TEST(ScaleToDpi, RoundsHalfAwayFromZero) {
  struct Case { std::int32_t value, dpi, scaled; };
  for (const Case c : {Case{41, 96, 41}, Case{41, 144, 62}, Case{-13, 144, -20}, Case{13, 120, 16},
                       Case{-13, 120, -16}, Case{75, 192, 150}, Case{0, 144, 0}}) {
    EXPECT_EQ(ScaleToDpi(c.value, c.dpi, 96), c.scaled) << c.value << " at " << c.dpi;
  }
}

TEST(Form1Layout, At96DpiIsTheStoredOne) {
  const auto bounds = LayOut(96);
  EXPECT_EQ(bounds.at("Form1"), (Rect{0, 0, 336, 340}));
  EXPECT_EQ(bounds.at("Panel1"), (Rect{0, 0, 336, 41}));
  EXPECT_EQ(bounds.at("Button1"), (Rect{144, 8, 219, 33}));
  EXPECT_EQ(bounds.at("HotKey1"), (Rect{8, 8, 129, 26}));
  EXPECT_EQ(bounds.at("ScrollBox1"), (Rect{0, 41, 336, 340}));
  EXPECT_EQ(bounds.at("Image1"), (Rect{0, 0, 332, 295}));
}

TEST(Form1Layout, At144DpiScalesEveryEdgeByOneAndAHalf) {
  const auto bounds = LayOut(144);
  EXPECT_EQ(bounds.at("Form1"), (Rect{0, 0, 504, 510}));
  EXPECT_EQ(bounds.at("Panel1"), (Rect{0, 0, 504, 62}));
  EXPECT_EQ(bounds.at("Button1"), (Rect{216, 12, 329, 50}));
  EXPECT_EQ(bounds.at("HotKey1"), (Rect{12, 12, 194, 39}));
  EXPECT_EQ(bounds.at("ScrollBox1"), (Rect{0, 62, 504, 510}));
}

TEST(Form1Layout, NoControlOverlapsASiblingOrLeavesItsParentAtCommonScales) {
  const TFormDescription form = Form1Description();
  for (const std::int32_t dpi : {96, 120, 144, 168, 192, 240}) {
    const auto bounds = LayOut(dpi);
    for (const auto& a : form) {
      if (a.parent.empty()) continue;
      const Rect& rect = bounds.at(std::string(a.name));
      const Rect& parent = bounds.at(std::string(a.parent));
      EXPECT_FALSE(rect.IsEmpty()) << a.name << " at " << dpi;
      EXPECT_TRUE(Inside(rect, Rect{0, 0, parent.Width(), parent.Height()})) << a.name << " at " << dpi;
      for (const auto& b : form) {
        if (&a == &b || a.parent != b.parent) continue;
        EXPECT_FALSE(Overlap(rect, bounds.at(std::string(b.name)))) << a.name << "/" << b.name << " at " << dpi;
      }
    }
  }
}

TEST(AlignControls, TopStripsStackAcrossTheWidthAndTheClientOneTakesTheRest) {
  const std::vector<AlignedControl> controls{
      {TAlign::alClient, Rect{0, 41, 336, 340}},
      {TAlign::alTop, Rect{0, 50, 10, 60}},      // 10 high, below the other strip
      {TAlign::alTop, Rect{0, 0, 336, 41}},
      {TAlign::alNone, Rect{5, 6, 7, 8}},
  };
  EXPECT_EQ(AlignControls(controls, Size{500, 400}),
            (std::vector<Rect>{{0, 51, 500, 400}, {0, 41, 500, 51}, {0, 0, 500, 41}, {5, 6, 7, 8}}));
  // A client area lower than the strips leaves the client-aligned control 0 high.
  EXPECT_EQ(AlignControls(controls, Size{100, 30})[0], (Rect{0, 30, 100, 30}));
}

}  // namespace
}  // namespace vistrel
