#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/companion/compositor_hotkeys.h"
#include "platform/gnome/companion.h"

namespace vistrel::gnome {

// The X keysym name of a Windows virtual-key code ("F1", "a", "Print"); empty
// for a key no accelerator can name.
using KeyNamer = std::function<std::string(std::uint32_t virtualKey)>;

// System-wide hotkeys held by GNOME Shell: the companion grabs each
// combination as an accelerator in the shell's own key bindings, which fire
// while another program's menu holds its popup grab (and leave that menu
// open). The shell reports a press as a signal on the bus, with a token the
// capture's calls then carry.
class GnomeHotKeyPlatform final : public companion::CompositorHotKeyPlatform {
 public:
  GnomeHotKeyPlatform(Companion& companion, KeyNamer keyName);
  // Lets every grab go (the shell also drops them when the program leaves
  // the bus).
  ~GnomeHotKeyPlatform() override;

  // The shell's press of grab, with its token: the token becomes the
  // companion's newest, then the registration's window gets kWmHotKey.
  // A grab no longer ours (let go while the signal was on its way) is
  // ignored.
  void Deliver(std::uint32_t grab, const std::string& token);

 private:
  // 0 when no accelerator names the combination, or the shell refused it
  // (the shell or another program holds it) or could not be asked.
  std::uint32_t Grab(std::uint32_t modifiers, std::uint32_t key) override;
  void Ungrab(std::uint32_t grab) noexcept override;

  Companion& companion_;
  KeyNamer keyName_;
};

}  // namespace vistrel::gnome
