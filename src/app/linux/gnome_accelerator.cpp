/*
 * Names virtual keys by their X keysym and builds GNOME accelerator text from those names.
 */
#include "app/linux/gnome_accelerator.h"

#include <X11/Xlib.h>

#include "platform/gnome/accelerator.h"
#include "platform/x11/virtual_key_table.h"

namespace vistrel::linux_app {

std::string KeySymName(std::uint32_t virtualKey) {
  const KeySym keySym = x11::KeySymForVirtualKey(virtualKey);
  if (keySym == NoSymbol) return {};
  // Xlib's own table: no display is asked.
  const char* name = XKeysymToString(keySym);
  // A null from XKeysymToString, for an unnamed keysym, must not reach std::string's constructor.
  return name ? name : "";
}

std::string GnomeAccelerator(std::uint32_t modifiers, std::uint32_t virtualKey) {
  return gnome::GtkAccelerator(modifiers, KeySymName(virtualKey));
}

}  // namespace vistrel::linux_app
