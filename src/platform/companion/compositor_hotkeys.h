#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/hotkey_platform.h"

namespace vistrel::companion {

// System-wide hotkeys that a compositor holds for the program (GNOME Shell's
// key bindings, KWin's kglobalaccel): the compositor grabs each combination
// and reports its presses over the bus; Deliver hands a press on to the
// message window's handler as kWmHotKey with the identifier in wParam, on the
// main thread, as the X11 platform's event pump does. Message windows are
// numbers that name a handler. What differs between compositors is how a
// combination is grabbed and let go: Grab and Ungrab. The platform must
// outlive its message windows.
class CompositorHotKeyPlatform : public platform::HotKeyPlatform {
 public:
  CompositorHotKeyPlatform(const CompositorHotKeyPlatform&) = delete;
  CompositorHotKeyPlatform& operator=(const CompositorHotKeyPlatform&) = delete;

  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(platform::MessageHandler handler) override;
  std::intptr_t DefaultWindowProc(platform::WindowHandle window,
                                  const platform::WindowMessage& message) override;
  // False when the window is not one of ours, the identifier is taken, or
  // Grab refused the combination.
  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override;

  // The compositor dropped every grab (its companion was turned off and is
  // on again): each registration's combination is grabbed anew. Returns how
  // many the compositor holds for us again; raises platform::HotKeysLost
  // naming those it refused now (another program took the key meanwhile),
  // which stay registered without a grab.
  std::size_t GrabAgain();

 protected:
  CompositorHotKeyPlatform() = default;
  ~CompositorHotKeyPlatform() override = default;

  // The compositor's grab of the combination: a number that names it in its
  // presses, 0 when it refused (another holds it, it has no name for it, it
  // cannot be asked).
  virtual std::uint32_t Grab(std::uint32_t modifiers, std::uint32_t key) = 0;
  virtual void Ungrab(std::uint32_t grab) noexcept = 0;

  // The press of grab: its registration's window gets kWmHotKey. False for
  // a grab no longer ours (let go while the press was on its way), which is
  // ignored.
  bool Deliver(std::uint32_t grab);
  bool Holds(std::uint32_t grab) const;
  bool HoldsAny() const { return !registrations_.empty(); }
  // Lets every grab go: the derived platform's destructor calls it, while
  // its Ungrab can still be called.
  void UngrabAll() noexcept;

 private:
  class Window;

  struct Registration {
    platform::WindowHandle window = 0;
    std::int32_t id = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t key = 0;
    std::uint32_t grab = 0;  // 0: none held (refused when grabbed again)
  };

  void DestroyWindow(platform::WindowHandle window);

  std::map<platform::WindowHandle, platform::MessageHandler> windows_;
  platform::WindowHandle nextWindow_ = 1;
  std::vector<Registration> registrations_;
};

}  // namespace vistrel::companion
