// Shared memory refused for a while (refused_segments_shim.c is preloaded):
// each capture is still read, the plain way, and shared memory is tried again
// at the next one; only a server that keeps refusing is read the plain way
// for the rest of the run.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros it would trip on

#include "platform/x11/xlib.h"

#include <dlfcn.h>

#include "platform/x11/display.h"
#include "platform/x11/root_grabber.h"

namespace vistrel::x11 {
namespace {

void RefuseNextSegments(int count) {
  using Refuse = void (*)(int);
  const auto refuse = reinterpret_cast<Refuse>(::dlsym(RTLD_DEFAULT, "vistrel_refuse_next_segments"));
  ASSERT_NE(refuse, nullptr) << "the shim is not preloaded";
  refuse(count);
}

TEST(RefusedSegments, ARefusedSegmentIsTriedAgainAtTheNextCapture) {
  Display display;
  RootGrabber grabber(display.Get(), ScreenReading::kSharedMemoryWhenLocal);
  ASSERT_TRUE(grabber.UsesSharedMemory()) << "the server has no MIT-SHM here";
  RefuseNextSegments(1);
  ASSERT_TRUE(grabber.Grab(Rect{0, 0, 64, 48}));
  EXPECT_FALSE(grabber.LastGrabShared());
  EXPECT_TRUE(grabber.UsesSharedMemory());
  ASSERT_TRUE(grabber.Grab(Rect{0, 0, 64, 48}));
  EXPECT_TRUE(grabber.LastGrabShared());
}

TEST(RefusedSegments, AServerThatKeepsRefusingIsReadThePlainWayForTheRun) {
  Display display;
  RootGrabber grabber(display.Get(), ScreenReading::kSharedMemoryWhenLocal);
  RefuseNextSegments(RootGrabber::kRefusedSegmentsBeforeGivingUp);
  for (int capture = 0; capture < RootGrabber::kRefusedSegmentsBeforeGivingUp; ++capture) {
    ASSERT_TRUE(grabber.Grab(Rect{0, 0, 64, 48}));
    EXPECT_FALSE(grabber.LastGrabShared());
  }
  EXPECT_FALSE(grabber.UsesSharedMemory());
  ASSERT_TRUE(grabber.Grab(Rect{0, 0, 64, 48}));
  EXPECT_FALSE(grabber.LastGrabShared());
}

}  // namespace
}  // namespace vistrel::x11
