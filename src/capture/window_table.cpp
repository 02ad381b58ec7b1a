/*
 * Reduces one screen reading to the window handles a capture covers. A single walk from the
 * topmost window tests each entry and appends those that pass, with cell 0 of the table as the
 * running count, so that cell must be zeroed first. The foreground window itself passes only if it
 * has the menu class.
 */
#include "capture/window_table.h"

#include "support/errors.h"

namespace vistrel {

void AppendWindow(TWindowTable& table, platform::WindowHandle handle) {
  const platform::WindowHandle count = ++table[0];
  // The new count is also the cell index: the 500th handle lands in cell 500, the 501st throws
  // before anything is stored.
  if (count >= table.size()) throw RangeCheckError();
  table[count] = handle;
}

std::string GetWindowClass(const platform::ListedWindow& window) {
  std::string name = window.className;
  if (name.size() > 99) name.resize(99);
  return name;
}

bool BelongsToForeground(const platform::WindowFacts& window, const platform::WindowFacts& foreground,
                         platform::WindowHandle foregroundWindow) {
  // Without the zero test, a window whose owner is 0 would match a missing foreground window.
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

bool StandsOverForeground(const platform::ListedWindow& window, const platform::ScreenReading& screen) {
  if (!window.facts) return false;
  // Without foreground facts the owner test can still succeed, since it needs only the handle.
  const platform::WindowFacts foreground = screen.foreground.facts.value_or(platform::WindowFacts{});
  return StandsOverForeground(*window.facts, window.bounds, foreground, screen.foreground.handle);
}

}  // namespace

void CollectMenuWindows(const platform::ScreenReading& screen, TWindowTable& table) {
  table[0] = 0;
  // With no foreground window (or one that is gone) only menus are kept.
  const bool hasForeground = screen.foreground.handle != 0 && screen.foregroundListedAs != 0;
  // Windows are listed topmost first: until the foreground window comes, each
  // lies above it.
  bool aboveForeground = hasForeground;
  for (const platform::ListedWindow& window : screen.windows) {
    // Cleared before the test below, or the foreground window would match its own process and
    // thread.
    if (window.handle == screen.foregroundListedAs) aboveForeground = false;
    if (GetWindowClass(window) == kMenuWindowClass ||
        (aboveForeground && StandsOverForeground(window, screen)))
      AppendWindow(table, window.handle);
  }
}

}  // namespace vistrel
