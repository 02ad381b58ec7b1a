#include "capture/window_table.h"

#include "support/errors.h"

namespace vistrel {

void AppendWindow(TWindowTable& table, platform::WindowHandle handle) {
  const platform::WindowHandle count = ++table[0];
  if (count >= table.size()) throw RangeCheckError();
  table[count] = handle;
}

std::string GetWindowClass(platform::ScreenPlatform& screen, platform::WindowHandle window) {
  std::string name = screen.ClassName(window);
  if (name.size() > 99) name.resize(99);
  return name;
}

void CollectMenuWindows(platform::ScreenPlatform& screen, platform::WindowHandle applicationWindow,
                        TWindowTable& table) {
  table[0] = 0;
  for (platform::WindowHandle window = screen.FirstWindow(applicationWindow); window != 0;
       window = screen.NextWindow(window)) {
    if (GetWindowClass(screen, window) == kMenuWindowClass) AppendWindow(table, window);
  }
}

}  // namespace vistrel
