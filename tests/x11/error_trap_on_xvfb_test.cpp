// The error trap on a real X server (the private Xvfb of this test program),
// with the process-wide error handler replaced behind its back, as Qt's xcb
// plugin does when the application object is made after our display opened.

// GoogleTest before the X headers: their None and Bool macros break it.
#include <gtest/gtest.h>

#include "platform/x11/error_trap.h"

#include "platform/x11/display.h"

namespace vistrel::x11 {
namespace {

int IgnoreEveryError(::Display*, XErrorEvent*) { return 0; }

// A window id no client has made: requests on it fail with BadWindow.
constexpr ::Window kNoSuchWindow = 0x1fffffff;

TEST(ErrorTrapOnX, SeesErrorsAfterAnotherLibraryReplacedTheProcessHandler) {
  Display display;
  XSetErrorHandler(IgnoreEveryError);
  ErrorTrap trap(display.Get());
  XMapWindow(display.Get(), kNoSuchWindow);
  EXPECT_FALSE(trap.Sync());
  EXPECT_EQ(trap.FirstErrorCode(), BadWindow);
}

TEST(ErrorTrapOnX, PutsTheHandlerItFoundBackWhenItEnds) {
  Display display;
  XSetErrorHandler(IgnoreEveryError);
  {
    ErrorTrap outer(display.Get());
    ErrorTrap inner(display.Get());
    XMapWindow(display.Get(), kNoSuchWindow);
    EXPECT_FALSE(inner.Sync());
    EXPECT_TRUE(outer.Sync());
  }
  EXPECT_EQ(XSetErrorHandler(nullptr), &IgnoreEveryError);
}

}  // namespace
}  // namespace vistrel::x11
