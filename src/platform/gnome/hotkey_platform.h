#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gnome/companion.h"
#include "platform/hotkey_platform.h"

namespace vistrel::gnome {

// The X keysym name of a Windows virtual-key code ("F1", "a", "Print"); empty
// for a key no accelerator can name.
using KeyNamer = std::function<std::string(std::uint32_t virtualKey)>;

// System-wide hotkeys held by GNOME Shell: the companion grabs each
// combination as an accelerator in the shell's own key bindings, which fire
// while another program's menu holds its popup grab (and leave that menu
// open). The shell reports a press as a signal on the bus, with a token the
// capture's calls then carry; Deliver hands it on to the message window's
// handler as kWmHotKey with the identifier in wParam, on the main thread,
// as the X11 platform's event pump does. Message windows are numbers that
// name a handler. The platform must outlive its message windows.
class GnomeHotKeyPlatform final : public platform::HotKeyPlatform {
 public:
  GnomeHotKeyPlatform(Companion& companion, KeyNamer keyName);
  // Lets every grab go (the shell also drops them when the program leaves
  // the bus).
  ~GnomeHotKeyPlatform() override;
  GnomeHotKeyPlatform(const GnomeHotKeyPlatform&) = delete;
  GnomeHotKeyPlatform& operator=(const GnomeHotKeyPlatform&) = delete;

  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(platform::MessageHandler handler) override;
  std::intptr_t DefaultWindowProc(platform::WindowHandle window,
                                  const platform::WindowMessage& message) override;
  // False when the window is not one of ours, the identifier is taken, no
  // accelerator names the combination, or the shell refused it (the shell
  // or another program holds it) or could not be asked.
  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override;

  // The shell's press of grab, with its token: the token becomes the
  // companion's newest, then the registration's window gets kWmHotKey.
  // A grab no longer ours (let go while the signal was on its way) is
  // ignored.
  void Deliver(std::uint32_t grab, const std::string& token);

  // The extension is on again after it was turned off, which took every
  // grab with it: each registration's combination is grabbed anew. Returns
  // how many the shell holds for us again; raises platform::HotKeysLost
  // naming those it refused now (another program took the key meanwhile),
  // which stay registered without a grab.
  std::size_t GrabAgain();

 private:
  class Window;

  struct Registration {
    platform::WindowHandle window = 0;
    std::int32_t id = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t key = 0;
    std::string accelerator;
    std::uint32_t grab = 0;  // 0: none held (refused when grabbed again)
  };

  // The shell's grab of accelerator, 0 when it refused or could not be
  // asked.
  std::uint32_t Grab(const std::string& accelerator);

  void Ungrab(std::uint32_t grab) noexcept;
  void DestroyWindow(platform::WindowHandle window);

  Companion& companion_;
  KeyNamer keyName_;
  std::map<platform::WindowHandle, platform::MessageHandler> windows_;
  platform::WindowHandle nextWindow_ = 1;
  std::vector<Registration> registrations_;
};

}  // namespace vistrel::gnome
