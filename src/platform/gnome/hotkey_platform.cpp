#include "platform/gnome/hotkey_platform.h"

#include "platform/gnome/accelerator.h"
#include "platform/gnome/companion_errors.h"

namespace vistrel::gnome {

GnomeHotKeyPlatform::GnomeHotKeyPlatform(Companion& companion, KeyNamer keyName)
    : companion_(companion), keyName_(std::move(keyName)) {}

GnomeHotKeyPlatform::~GnomeHotKeyPlatform() { UngrabAll(); }

std::uint32_t GnomeHotKeyPlatform::Grab(std::uint32_t modifiers, std::uint32_t key) {
  const std::string accelerator = GtkAccelerator(modifiers, keyName_(key));
  if (accelerator.empty()) return 0;
  try {
    return companion_.GrabAccelerator(accelerator);
  } catch (const CompanionError&) {
    // A shell that cannot be asked holds no key for us: the same refusal.
    return 0;
  }
}

void GnomeHotKeyPlatform::Deliver(std::uint32_t grab, const std::string& token) {
  if (!Holds(grab)) return;
  companion_.SetPressToken(token);
  CompositorHotKeyPlatform::Deliver(grab);
}

void GnomeHotKeyPlatform::Ungrab(std::uint32_t grab) noexcept {
  try {
    companion_.UngrabAccelerator(grab);
  } catch (...) {
    // The shell drops the grabs of a program that left the bus: a grab that
    // cannot be let go now goes then.
  }
}

}  // namespace vistrel::gnome
