#include <gtest/gtest.h>

#include "platform/x11/root_grabber.h"

namespace vistrel::x11 {
namespace {

TEST(IsLocalDisplayNameTest, SharedMemoryOnlyThroughALocalSocket) {
  EXPECT_TRUE(IsLocalDisplayName(":0"));
  EXPECT_TRUE(IsLocalDisplayName(":1.0"));
  EXPECT_TRUE(IsLocalDisplayName("unix:0"));
  // TCP, even to this machine: an ssh-forwarded display looks like this.
  EXPECT_FALSE(IsLocalDisplayName("localhost:10.0"));
  EXPECT_FALSE(IsLocalDisplayName("127.0.0.1:0"));
  EXPECT_FALSE(IsLocalDisplayName("buildhost:0"));
  EXPECT_FALSE(IsLocalDisplayName("[::1]:0"));
  EXPECT_FALSE(IsLocalDisplayName(""));
  EXPECT_FALSE(IsLocalDisplayName(nullptr));
}

}  // namespace
}  // namespace vistrel::x11
