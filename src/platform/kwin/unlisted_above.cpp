/*
 * Merges a second list of windows into a reading: renumber them, translate their owners, then
 * insert them at the front, the topmost end.
 */
#include "platform/kwin/unlisted_above.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace vistrel::kwin {

void PutUnlistedAbove(platform::ScreenReading& reading, std::vector<platform::ListedWindow> unlisted) {
  if (unlisted.empty()) return;
  platform::WindowHandle next = 1;
  // A reading with handles 1 to 3 makes the added windows 4, 5 and on.
  for (const platform::ListedWindow& window : reading.windows) next = std::max(next, window.handle + 1);
  std::unordered_map<platform::WindowHandle, platform::WindowHandle> renamed;
  for (platform::ListedWindow& window : unlisted) {
    renamed.emplace(window.handle, next);
    window.handle = next++;
  }
  // A separate pass, since an owner may be listed after the window it owns.
  for (platform::ListedWindow& window : unlisted) {
    if (!window.facts || window.facts->owner == 0) continue;
    const auto found = renamed.find(window.facts->owner);
    window.facts->owner = found == renamed.end() ? 0 : found->second;
  }
  reading.windows.insert(reading.windows.begin(), std::make_move_iterator(unlisted.begin()),
                         std::make_move_iterator(unlisted.end()));
}

}  // namespace vistrel::kwin
