#include "capture/capture_area.h"

namespace vistrel {
namespace {

const platform::ListedWindow* FindWindow(const platform::ScreenReading& screen,
                                         platform::WindowHandle window) {
  if (window == 0) return nullptr;
  if (screen.foreground.handle == window) return &screen.foreground;
  for (const platform::ListedWindow& listed : screen.windows)
    if (listed.handle == window) return &listed;
  return nullptr;
}

}  // namespace

Rect GetWindowBounds(const platform::ScreenReading& screen, platform::WindowHandle window) {
  const platform::ListedWindow* found = FindWindow(screen, window);
  return found ? found->bounds : Rect{};
}

Rect GetVisibleWindowBounds(const platform::ScreenReading& screen, platform::WindowHandle window) {
  const platform::ListedWindow* found = FindWindow(screen, window);
  if (!found) return {};
  return found->visibleFrame.value_or(found->bounds);
}

Region ShownDesktop(const platform::ScreenReading& screen) {
  Region shown;
  for (const Rect& monitor : screen.monitors) shown.Add(monitor.Intersect(screen.desktop));
  if (shown.IsEmpty()) shown.Add(screen.desktop);
  return shown;
}

Region KeptRegion(const platform::ScreenReading& screen, const TWindowTable& table) {
  Region windows;
  for (platform::WindowHandle cell = 1; cell <= table[0]; ++cell)
    windows.Add(GetVisibleWindowBounds(screen, table[cell]));
  return windows.Intersected(ShownDesktop(screen));
}

}  // namespace vistrel
