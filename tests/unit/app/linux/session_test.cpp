#include "app/linux/session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vistrel::linux_app {
namespace {

TEST(ClassifySession, FromDisplayWaylandDisplayAndDesktop) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* desktop;
    SessionKind kind;
  };
  for (const Case& c : {
           Case{":0", nullptr, nullptr, SessionKind::X11},
           Case{":0", "", nullptr, SessionKind::X11},
           // An X11 GNOME session stays on X11.
           Case{":0", nullptr, "GNOME", SessionKind::X11},
           Case{":0", "", "ubuntu:GNOME", SessionKind::X11},
           // GNOME on Wayland, with Xwayland's $DISPLAY or without.
           Case{":0", "wayland-0", "GNOME", SessionKind::GnomeWayland},
           Case{nullptr, "wayland-0", "GNOME", SessionKind::GnomeWayland},
           Case{":0", "wayland-0", "ubuntu:GNOME", SessionKind::GnomeWayland},
           Case{":0", "wayland-0", "GNOME-Classic:GNOME", SessionKind::GnomeWayland},
           Case{"", "wayland-0", "GNOME:", SessionKind::GnomeWayland},
           // A name that only holds GNOME is another desktop.
           Case{":0", "wayland-0", "GNOME-Flashback", SessionKind::OtherWayland},
           Case{":0", "wayland-0", "gnome", SessionKind::OtherWayland},
           // KDE Plasma on Wayland, with Xwayland's $DISPLAY or without.
           Case{":0", "wayland-0", "KDE", SessionKind::KdeWayland},
           Case{nullptr, "wayland-0", "KDE", SessionKind::KdeWayland},
           Case{":0", "wayland-0", "Neon:KDE", SessionKind::KdeWayland},
           Case{":0", "", "KDE", SessionKind::X11},
           Case{":0", "wayland-0", "kde", SessionKind::OtherWayland},
           Case{":0", "wayland-0", "KDE-Plasma", SessionKind::OtherWayland},
           Case{nullptr, "wayland-0", "Hyprland", SessionKind::OtherWayland},
           Case{nullptr, "wayland-0", "sway", SessionKind::OtherWayland},
           Case{":0", "wayland-0", nullptr, SessionKind::OtherWayland},
           Case{"", "wayland-0", "", SessionKind::OtherWayland},
           Case{nullptr, nullptr, "GNOME", SessionKind::NoDisplay},
           Case{nullptr, nullptr, nullptr, SessionKind::NoDisplay},
           Case{"", "", "", SessionKind::NoDisplay},
       }) {
    EXPECT_EQ(ClassifySession(c.display, c.wayland, c.desktop), c.kind)
        << (c.display ? c.display : "(unset)") << " " << (c.wayland ? c.wayland : "(unset)") << " "
        << (c.desktop ? c.desktop : "(unset)");
  }
}

TEST(NoSessionMessage, SaysWhatIsMissingAndWhatToDo) {
  EXPECT_NE(NoSessionMessage(SessionKind::NoDisplay).find("DISPLAY"), std::string::npos);
  EXPECT_NE(NoSessionMessage(SessionKind::NoDisplay).find("Xvfb"), std::string::npos);
  const std::string wayland = NoSessionMessage(SessionKind::OtherWayland);
  EXPECT_NE(wayland.find("X11 desktops"), std::string::npos) << wayland;
  EXPECT_NE(wayland.find("GNOME on Wayland"), std::string::npos) << wayland;
  EXPECT_NE(wayland.find("KDE Plasma on Wayland"), std::string::npos) << wayland;
  EXPECT_EQ(NoSessionMessage(SessionKind::X11), "");
  EXPECT_EQ(NoSessionMessage(SessionKind::GnomeWayland), "");
  EXPECT_EQ(NoSessionMessage(SessionKind::KdeWayland), "");
}

// A listening socket standing in for a compositor's.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0)
      ADD_FAILURE() << "cannot listen on " << path;
  }
  ~ListeningSocket() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

TEST(ReachesWaylandDisplay, OnlyASocketSomebodyListensOn) {
  char folderTemplate[] = "/tmp/vistrel-wayland-XXXXXX";
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  const ListeningSocket compositor(folder + "/wayland-7");
  // A socket nobody listens on any more: a compositor that ended.
  { const ListeningSocket ended(folder + "/wayland-8"); }
  struct Case {
    const char* display;
    const char* runtimeDir;
    bool reached;
  };
  const std::string absolute = folder + "/wayland-7";
  for (const Case& c : {
           Case{"wayland-7", folder.c_str(), true},
           Case{absolute.c_str(), nullptr, true},
           Case{absolute.c_str(), "/nonexistent", true},
           Case{"wayland-8", folder.c_str(), false},
           Case{"wayland-9", folder.c_str(), false},
           Case{"wayland-7", nullptr, false},
           Case{"wayland-7", "", false},
           Case{"", folder.c_str(), false},
           Case{nullptr, folder.c_str(), false},
       }) {
    EXPECT_EQ(ReachesWaylandDisplay(c.display, c.runtimeDir), c.reached)
        << (c.display ? c.display : "(unset)") << " in " << (c.runtimeDir ? c.runtimeDir : "(unset)");
  }
  ::unlink((folder + "/wayland-7").c_str());
  ::unlink((folder + "/wayland-8").c_str());
  ::rmdir(folder.c_str());
}

}  // namespace
}  // namespace vistrel::linux_app
