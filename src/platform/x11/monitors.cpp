#include "platform/x11/monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <memory>

#include "platform/x11/error_trap.h"
#include "platform/x11/x_free.h"

namespace vistrel::x11 {

namespace {

Rect MonitorRect(int x, int y, int width, int height) {
  // X coordinates are 16-bit and sizes at most 65535: the sums fit.
  return Rect{x, y, x + width, y + height};
}

bool HasRandrMonitors(::Display* display) {
  // libXrandr's first call keeps a record for the display that it frees at
  // XCloseDisplay only when the server has the extension: the core protocol
  // is asked first, so a server without RandR costs no lost memory.
  int opcode = 0, eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XQueryExtension(display, RANDR_NAME, &opcode, &eventBase, &errorBase) &&
         XRRQueryExtension(display, &eventBase, &errorBase) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

std::vector<Rect> RandrMonitors(::Display* display, ::Window root) {
  std::vector<Rect> monitors;
  ErrorTrap trap(display);
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> info(
      XRRGetMonitors(display, root, True, &count), &XRRFreeMonitors);
  if (!info) return monitors;
  for (int i = 0; i < count; ++i)
    if (info.get()[i].width > 0 && info.get()[i].height > 0)
      monitors.push_back(MonitorRect(info.get()[i].x, info.get()[i].y, info.get()[i].width,
                                     info.get()[i].height));
  if (trap.FirstErrorCode() != 0) monitors.clear();
  return monitors;
}

bool HasXinerama(::Display* display) {
  int eventBase = 0, errorBase = 0;
  return XineramaQueryExtension(display, &eventBase, &errorBase);
}

std::vector<Rect> XineramaHeads(::Display* display) {
  std::vector<Rect> monitors;
  if (!XineramaIsActive(display)) return monitors;
  ErrorTrap trap(display);
  int count = 0;
  const XFreed<XineramaScreenInfo> heads(XineramaQueryScreens(display, &count));
  if (!heads || trap.FirstErrorCode() != 0) return monitors;
  for (int i = 0; i < count; ++i)
    if (heads.get()[i].width > 0 && heads.get()[i].height > 0)
      monitors.push_back(MonitorRect(heads.get()[i].x_org, heads.get()[i].y_org,
                                     heads.get()[i].width, heads.get()[i].height));
  return monitors;
}

}  // namespace

MonitorReader::MonitorReader(::Display* display, ::Window root)
    : display_(display),
      root_(root),
      hasRandrMonitors_(HasRandrMonitors(display)),
      hasXinerama_(HasXinerama(display)) {}

std::vector<Rect> MonitorReader::Read() const {
  if (hasRandrMonitors_) {
    std::vector<Rect> monitors = RandrMonitors(display_, root_);
    if (!monitors.empty()) return monitors;
  }
  return hasXinerama_ ? XineramaHeads(display_) : std::vector<Rect>{};
}

}  // namespace vistrel::x11
