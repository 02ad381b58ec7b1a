#include "app/linux/session.h"

#include <gtest/gtest.h>

namespace vistrel::linux_app {
namespace {

TEST(ClassifySession, FromDisplayAndWaylandDisplay) {
  struct Case {
    const char* display;
    const char* wayland;
    SessionKind kind;
  };
  for (const Case& c : {
           Case{":0", nullptr, SessionKind::X11},
           Case{":0", "", SessionKind::X11},
           Case{":0", "wayland-0", SessionKind::Xwayland},
           Case{nullptr, "wayland-0", SessionKind::WaylandOnly},
           Case{"", "wayland-0", SessionKind::WaylandOnly},
           Case{nullptr, nullptr, SessionKind::NoDisplay},
           Case{"", "", SessionKind::NoDisplay},
       }) {
    EXPECT_EQ(ClassifySession(c.display, c.wayland), c.kind)
        << (c.display ? c.display : "(unset)") << " " << (c.wayland ? c.wayland : "(unset)");
  }
}

TEST(NoSessionMessage, SaysWhatIsMissingAndWhatToDo) {
  EXPECT_NE(NoSessionMessage(SessionKind::NoDisplay).find("DISPLAY"), std::string::npos);
  EXPECT_NE(NoSessionMessage(SessionKind::NoDisplay).find("Xvfb"), std::string::npos);
  EXPECT_NE(NoSessionMessage(SessionKind::WaylandOnly).find("needs X11"), std::string::npos);
  EXPECT_NE(NoSessionMessage(SessionKind::WaylandOnly).find("Xwayland"), std::string::npos);
}

}  // namespace
}  // namespace vistrel::linux_app
