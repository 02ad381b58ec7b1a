/*
 * Brings up an X server for a test and, if asked, a window manager, and returns from the
 * constructor only when they can be used. Xvfb reports its display number through a pipe, that
 * number becomes DISPLAY, and openbox counts as running once a property appears on the root
 * window.
 */
#include "support/private_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vistrel::testing {
namespace {

// The number Xvfb writes to -displayfd once it accepts connections.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd waitFor{fd, POLLIN, 0};
  // Each byte may take up to ten seconds; a timeout, end of file or newline ends the loop with the
  // digits read so far.
  while (poll(&waitFor, 1, 10000) > 0) {
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

bool WindowManagerRuns(::Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  // A missing property also returns Success, but with a count of 0.
  return status == Success && count == 1;
}

}  // namespace

PrivateDisplay::PrivateDisplay(bool withWindowManager, int depth) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  xvfb_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                               "-nolisten", "tcp", "-screen", "0",
                               "1024x768x" + std::to_string(depth)},
      fds[1]);
  // Once the parent's write end is closed, an Xvfb that exits early gives end of file at once
  // instead of a timeout.
  close(fds[1]);
  const std::string number = ReadDisplayNumber(fds[0]);
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
  // Set before openbox starts, which finds its display through the inherited environment.
  setenv("DISPLAY", name_.c_str(), 1);

  if (!withWindowManager) return;
  windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"});
  ::Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + name_);
  bool running = false;
  // Up to 200 tries 25 ms apart, so at least five seconds before giving up.
  for (int i = 0; i < 200 && !(running = WindowManagerRuns(display)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  XCloseDisplay(display);
  if (!running) throw std::runtime_error("openbox did not start on " + name_);
}

PrivateDisplay::~PrivateDisplay() {
  // The window manager goes first: it is a client of the server.
  windowManager_.reset();
  xvfb_.reset();
}

}  // namespace vistrel::testing
