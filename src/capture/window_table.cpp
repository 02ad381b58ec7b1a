#include "capture/window_table.h"

#include <optional>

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

bool BelongsToForeground(const platform::WindowFacts& window, const platform::WindowFacts& foreground,
                         platform::WindowHandle foregroundWindow) {
  const bool openedForIt = foregroundWindow != 0 && window.owner == foregroundWindow;
  const bool sameProgram = window.process != 0 && window.process == foreground.process &&
                           window.thread == foreground.thread;
  return openedForIt || sameProgram;
}

bool StandsOverForeground(const platform::WindowFacts& window, const Rect& bounds,
                          const platform::WindowFacts& foreground,
                          platform::WindowHandle foregroundWindow) {
  if (!window.shown || window.captioned || window.clickThrough || bounds.IsEmpty()) return false;
  return BelongsToForeground(window, foreground, foregroundWindow);
}

namespace {

// The foreground window's place in the walk and, asked at the first window
// above it that could stand over it, what it shows of itself.
class Foreground {
 public:
  Foreground(platform::ScreenPlatform& screen, platform::WindowHandle window)
      : screen_(screen), window_(window), listed_(window ? screen.ListedWindowOf(window) : 0) {}

  bool IsListedAs(platform::WindowHandle window) const { return window == listed_; }

  // The facts are asked cheapest first: the window's own, the foreground's
  // once, its rectangle last and only for a window that passes the rest.
  bool StoodOverBy(platform::WindowHandle window) {
    if (listed_ == 0) return false;
    const std::optional<platform::WindowFacts> facts = screen_.Facts(window);
    if (!facts || !facts->shown || facts->captioned || facts->clickThrough) return false;
    if (!factsRead_) {
      facts_ = screen_.Facts(window_).value_or(platform::WindowFacts{});
      factsRead_ = true;
    }
    if (!BelongsToForeground(*facts, facts_, window_)) return false;
    return StandsOverForeground(*facts, screen_.WindowBounds(window), facts_, window_);
  }

 private:
  platform::ScreenPlatform& screen_;
  platform::WindowHandle window_;
  platform::WindowHandle listed_;
  platform::WindowFacts facts_;
  bool factsRead_ = false;
};

}  // namespace

void CollectMenuWindows(platform::ScreenPlatform& screen, platform::WindowHandle applicationWindow,
                        platform::WindowHandle foreground, TWindowTable& table) {
  table[0] = 0;
  platform::WindowHandle window = screen.FirstWindow(applicationWindow);
  // Placed in the list just made.
  Foreground front(screen, foreground);
  // Windows are listed topmost first: until the foreground window comes, each
  // lies above it.
  bool aboveForeground = true;
  for (; window != 0; window = screen.NextWindow(window)) {
    if (front.IsListedAs(window)) aboveForeground = false;
    if (GetWindowClass(screen, window) == kMenuWindowClass ||
        (aboveForeground && front.StoodOverBy(window)))
      AppendWindow(table, window);
  }
}

}  // namespace vistrel
