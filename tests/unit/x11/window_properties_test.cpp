#include "platform/x11/window_properties.h"

#include <gtest/gtest.h>

namespace vistrel::x11 {
namespace {

constexpr unsigned long kAtom = 4;       // XA_ATOM
constexpr unsigned long kCardinal = 6;   // XA_CARDINAL

TEST(LongItems, OnlyAReplyOfTheExpectedTypeInThirtyTwoBitItemsCounts) {
  const unsigned long items[] = {7, 0xFFFFFFFFul, 9};
  const auto* data = reinterpret_cast<const unsigned char*>(items);
  struct Case {
    PropertyReply reply;
    std::optional<std::vector<unsigned long>> expected;
  };
  for (const Case& c : std::vector<Case>{
           {{kCardinal, 32, 3, data}, std::vector<unsigned long>{7, 0xFFFFFFFFul, 9}},
           {{kCardinal, 32, 0, nullptr}, std::vector<unsigned long>{}},
           {{kAtom, 32, 3, data}, std::nullopt},       // another type
           {{kCardinal, 8, 3, data}, std::nullopt},    // another format
           {{kCardinal, 16, 3, data}, std::nullopt},
           {{0, 0, 0, nullptr}, std::nullopt},         // missing
           {{kCardinal, 32, 2, nullptr}, std::nullopt},
       }) {
    EXPECT_EQ(LongItems(c.reply, kCardinal), c.expected) << c.reply.type << "/" << c.reply.format;
  }
}

TEST(FrameExtentsOf, FourItemsEachReadAsASignedThirtyTwoBitNumber) {
  const std::vector<unsigned long> four = {1, 2, 0xFFFFFFFFul, 0x1'0000'0005ul};
  const auto extents = FrameExtentsOf(four);
  ASSERT_TRUE(extents);
  EXPECT_EQ(extents->left, 1);
  EXPECT_EQ(extents->right, 2);
  EXPECT_EQ(extents->top, -1);
  EXPECT_EQ(extents->bottom, 5);
  EXPECT_FALSE(FrameExtentsOf(std::vector<unsigned long>{1, 2, 3}));
  EXPECT_FALSE(FrameExtentsOf(std::vector<unsigned long>{1, 2, 3, 4, 5}));
}

TEST(WindowTypesOf, KnownAtomsTakeTheirTypeAndAnyOtherIsOther) {
  const std::pair<unsigned long, WindowType> known[] = {{100, WindowType::kMenu}, {101, WindowType::kNormal}};
  const unsigned long atoms[] = {101, 5, 100};
  EXPECT_EQ(WindowTypesOf(atoms, known),
            (std::vector<WindowType>{WindowType::kNormal, WindowType::kOther, WindowType::kMenu}));
  EXPECT_EQ(FirstItemOf(atoms), 101ul);
  EXPECT_EQ(FirstItemOf({}), std::nullopt);
}

}  // namespace
}  // namespace vistrel::x11
