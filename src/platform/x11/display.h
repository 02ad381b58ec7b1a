#pragma once

#include "platform/x11/xlib.h"

#include <memory>
#include <string>

namespace vistrel::x11 {

// The program's own connection to the X server, closed with the object.
// Opening fails with an Error whose text says which display was asked for.
class Display {
 public:
  // name: a display name such as ":0"; empty for $DISPLAY.
  explicit Display(const std::string& name = {});

  ::Display* Get() const { return display_.get(); }
  ::Window Root() const { return DefaultRootWindow(display_.get()); }
  int ConnectionFd() const { return ConnectionNumber(display_.get()); }

 private:
  struct Closer {
    void operator()(::Display* display) const { XCloseDisplay(display); }
  };
  std::unique_ptr<::Display, Closer> display_;
};

}  // namespace vistrel::x11
