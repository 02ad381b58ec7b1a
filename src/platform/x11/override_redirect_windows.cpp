/*
 * Fetches the root's children, then their properties in one batch, and keeps the mapped
 * override-redirect ones, topmost first.
 */
#include "platform/x11/override_redirect_windows.h"

#include "platform/x11/listed_window.h"
#include "platform/x11/screen_requests.h"

namespace vistrel::x11 {

// atoms_ is built from display_, not the moved-from parameter, so display_ must stay declared
// first.
OverrideRedirectWindows::OverrideRedirectWindows(Display display)
    : display_(std::move(display)), atoms_(display_.Get()) {}

std::vector<platform::ListedWindow> OverrideRedirectWindows::ReadUnlisted() {
  std::vector<platform::ListedWindow> windows;
  std::vector<::Window> topLevels;
  {
    ScreenRequests screen(display_.Get(), display_.Root(), atoms_.activeWindow);
    // The server lists bottom to top.
    if (const auto& children = screen.Children()) topLevels.assign(children->rbegin(), children->rend());
  }
  // Client 0 asks about no active window; windows[i] answers for topLevels[i].
  const ListedWindows listed = ReadListedWindows(display_.Get(), atoms_, topLevels, 0);
  for (std::size_t i = 0; i < topLevels.size(); ++i) {
    const ListedWindowReading& read = listed.windows[i];
    // The server is not grabbed here, so a child may vanish between the reads; one without traits
    // is skipped.
    if (!read.traits || !read.traits->mapped || !read.traits->overrideRedirect) continue;
    windows.push_back(ListedWindowOf(topLevels[i], read));
  }
  return windows;
}

}  // namespace vistrel::x11
