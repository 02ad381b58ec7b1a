#pragma once

#include "platform/x11/xlib.h"

#include <vector>

#include "support/rect.h"

namespace vistrel::x11 {

// The monitors the server reports, in root coordinates: RandR 1.5's monitors
// (which `xrandr --setmonitor` can also define), else Xinerama's heads. Which
// extensions the server has is asked once; the monitors at every Read, as
// they change while the program runs.
class MonitorReader {
 public:
  MonitorReader(::Display* display, ::Window root);

  // Empty when the server reports none: the whole root is then one monitor.
  std::vector<Rect> Read() const;

 private:
  ::Display* display_;
  ::Window root_;
  bool hasRandrMonitors_;
  bool hasXinerama_;
};

}  // namespace vistrel::x11
