#include "platform/wayland/data_control_clipboard.h"

#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "graphics/image_encoder.h"
#include "platform/wayland/wayland_texts.h"
#include "support/errors.h"

namespace vistrel::wayland {
namespace {

// The folder the compositor's socket is in, the test's own.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    char name[] = "/tmp/vistrel-wayland-test.XXXXXX";
    path_ = ::mkdtemp(name);
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolder() { ::rmdir(path_.c_str()); }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  std::string path_;
};

// A compositor of the test's own, on a thread, that offers a seat and
// nothing else: no data control, as GNOME's offers none.
class SeatOnlyCompositor {
 public:
  SeatOnlyCompositor() : display_(wl_display_create()), stop_(::eventfd(0, EFD_CLOEXEC)) {
    socket_ = wl_display_add_socket_auto(display_.get());
    wl_global_create(display_.get(), &wl_seat_interface, 1, nullptr, &BindSeat);
    stopping_.reset(wl_event_loop_add_fd(wl_display_get_event_loop(display_.get()), stop_.Get(), WL_EVENT_READABLE,
                                         &Stop, display_.get()));
    thread_ = std::thread([this] { wl_display_run(display_.get()); });
  }
  ~SeatOnlyCompositor() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_.Get(), &one, sizeof one);
    thread_.join();
    wl_display_destroy_clients(display_.get());
  }
  SeatOnlyCompositor(const SeatOnlyCompositor&) = delete;
  SeatOnlyCompositor& operator=(const SeatOnlyCompositor&) = delete;

  const char* Socket() const { return socket_; }

 private:
  static void BindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource_create(client, &wl_seat_interface, int(version), id);
  }
  static int Stop(int, std::uint32_t, void* display) {
    wl_display_terminate(static_cast<wl_display*>(display));
    return 0;
  }

  WaylandObject<wl_display, wl_display_destroy> display_;
  posix::UniqueFd stop_;
  WaylandObject<wl_event_source, wl_event_source_remove> stopping_;
  const char* socket_ = nullptr;
  std::thread thread_;
};

// The texts the error box shows when the clipboard cannot be had at start.
TEST(DataControlClipboard, SaysAtStartWhatTheDesktopLacks) {
  BmpEncoder png;
  const RuntimeFolder runtime;
  const SeatOnlyCompositor compositor;
  const struct {
    const char* display;
    std::string text;
  } cases[] = {
      {"vistrel-nobody-listens-here", FormatMessage(kNoCompositor, "vistrel-nobody-listens-here")},
      {compositor.Socket(), kNoDataControl},
  };
  for (const auto& c : cases) {
    ::setenv("WAYLAND_DISPLAY", c.display, 1);
    try {
      DataControlClipboard clipboard(png);
      ADD_FAILURE() << "connected at " << c.display;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.text);
    }
  }
}

}  // namespace
}  // namespace vistrel::wayland
