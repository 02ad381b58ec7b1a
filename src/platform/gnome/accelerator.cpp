/*
 * Builds the accelerator text from modifier flags and a key name.
 */
#include "platform/gnome/accelerator.h"

#include "platform/types.h"

namespace vistrel::gnome {

std::string GtkAccelerator(std::uint32_t modifiers, std::string_view keyName) {
  constexpr std::uint32_t kKnown = platform::kModControl | platform::kModShift | platform::kModAlt;
  // Masking out the known flags leaves any other bit standing, so kModControl together with an
  // unlisted flag gives an empty text, not "<Control>" alone.
  if (keyName.empty() || (modifiers & ~kKnown) != 0) return {};
  std::string accelerator;
  if (modifiers & platform::kModControl) accelerator += "<Control>";
  if (modifiers & platform::kModShift) accelerator += "<Shift>";
  if (modifiers & platform::kModAlt) accelerator += "<Alt>";
  accelerator += keyName;
  return accelerator;
}

}  // namespace vistrel::gnome
