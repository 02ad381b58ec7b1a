#include "platform/x11/frame_bounds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vistrel::x11 {
namespace {

struct FrameCase {
  std::string name;
  Rect client;
  Rect frame;
  std::optional<FrameExtents> shadow;  // left, right, top, bottom
  Rect expected;
  std::optional<FrameExtents> managerFrame = std::nullopt;  // _NET_FRAME_EXTENTS
};

// Cases print as their names in test listings.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameBoundsTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBoundsTest, GivesTheFrameTheUserSees) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(VisibleFrameBounds(c.client, c.frame, c.shadow, c.managerFrame), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameBoundsTest,
    ::testing::Values(
        // A window manager's frame: caption and borders around the client.
        FrameCase{"ManagedWindowIsItsFrame", {105, 130, 505, 430}, {100, 100, 510, 435},
                  std::nullopt, {100, 100, 510, 435}},
        FrameCase{"UnmanagedWindowIsItself", {10, 20, 114, 74}, {10, 20, 114, 74}, std::nullopt,
                  {10, 20, 114, 74}},
        // A client-side-decorated window: its rectangle less the shadow it draws.
        FrameCase{"ClientSideShadowIsCutOff", {100, 100, 540, 420}, {100, 100, 540, 420},
                  FrameExtents{10, 20, 8, 12}, {110, 108, 520, 408}},
        FrameCase{"ShadowOfACsdWindowInsideAFrame", {100, 120, 540, 420}, {100, 100, 540, 420},
                  FrameExtents{23, 23, 15, 31}, {123, 135, 517, 389}},
        FrameCase{"NoShadowIsTheClient", {100, 100, 540, 420}, {90, 80, 550, 430},
                  FrameExtents{0, 0, 0, 0}, {100, 100, 540, 420}},
        FrameCase{"BeyondTheScreenStaysUnclamped", {-50, -40, 200, 100}, {-50, -40, 200, 100},
                  FrameExtents{5, 5, 5, 5}, {-45, -35, 195, 95}},
        FrameCase{"ShadowLeavingNothingIsIgnored", {0, 0, 20, 20}, {0, 0, 20, 20},
                  FrameExtents{10, 10, 0, 0}, {0, 0, 20, 20}},
        FrameCase{"NegativeShadowIsIgnored", {0, 0, 20, 20}, {0, 0, 20, 20},
                  FrameExtents{-1, 0, 0, 0}, {0, 0, 20, 20}},
        // A manager that says what it draws: openbox, kwin and xfwm4 draw
        // all of their frame window; mutter, muffin, marco and metacity make
        // it larger (10/10/8/10 with mutter) for a shadow and resize borders.
        FrameCase{"ManagerExtentsGiveAnExactFrameAsItIs", {105, 130, 505, 430}, {100, 100, 510, 435},
                  std::nullopt, {100, 100, 510, 435}, FrameExtents{5, 5, 30, 5}},
        FrameCase{"ManagerExtentsLeaveOutTheInvisibleBorder", {111, 138, 509, 439}, {100, 100, 520, 450},
                  std::nullopt, {110, 108, 510, 440}, FrameExtents{1, 1, 30, 1}},
        FrameCase{"ManagerExtentsAreCutToTheFrameWindow", {105, 130, 505, 430}, {100, 100, 510, 435},
                  std::nullopt, {100, 100, 510, 435}, FrameExtents{2000000000, 2000000000, 2000000000, 5}},
        FrameCase{"NegativeManagerExtentsAreIgnored", {105, 130, 505, 430}, {100, 100, 510, 435},
                  std::nullopt, {100, 100, 510, 435}, FrameExtents{-5, 5, 30, 5}},
        FrameCase{"ClientSideShadowWinsOverManagerExtents", {100, 100, 540, 420}, {100, 100, 540, 420},
                  FrameExtents{10, 20, 8, 12}, {110, 108, 520, 408}, FrameExtents{0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vistrel::x11
