#include <gtest/gtest.h>

#include "app/linux/command_line.h"

namespace vistrel::linux_app {
namespace {

TEST(UsageText, NamesTheOptionsTheFolderRuleAndTheExitCodes) {
  const std::string text = UsageText("vistrel");
  for (const char* part : {"--dir DIR", "--format bmp|png", "--help", "XDG_PICTURES_DIR", "user-dirs.dirs",
                           "~/Pictures", "vistrel123456.bmp", "SIGTERM", "SIGHUP", "2 for a wrong command line", "X11",
                           "GNOME on Wayland", "vistrel@vistrel.invalid", "log out and\nin once", "KDE Plasma on Wayland", "KWin script", "vistrel.desktop"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vistrel::linux_app
