#pragma once

#include <QDBusConnection>

#include <cstdint>
#include <functional>

#include "platform/companion/compositor_hotkeys.h"

namespace vistrel::kwin {

// The Qt::Key of a Windows virtual-key code; 0 for a code Qt has no key for.
using QtKeyOf = std::function<int(std::uint32_t virtualKey)>;

// The hotkey held by kglobalaccel (inside KWin) for the companion script's
// action (component kwin, action vistrel-capture), which fires while another
// program's menu holds its popup grab and leaves that menu open. A key
// another holds (KWin's own "Switch to Desktop 1" has Ctrl+F1) is refused
// quietly: setShortcut answers [0]; Vistrel never takes a binding away. The
// action has one key: a second registration while one is held is refused.
// kglobalaccel keeps a key for the action after the program ends, so the key
// is set empty when it is let go and at destruction.
class KWinHotKeyPlatform final : public companion::CompositorHotKeyPlatform {
 public:
  KWinHotKeyPlatform(QDBusConnection bus, QtKeyOf qtKey);
  ~KWinHotKeyPlatform() override;

  // The script's press: the registration's window gets kWmHotKey; ignored
  // while no key is held.
  void Deliver();

 private:
  std::uint32_t Grab(std::uint32_t modifiers, std::uint32_t key) override;
  void Ungrab(std::uint32_t grab) noexcept override;

  QDBusConnection bus_;
  QtKeyOf qtKey_;
};

}  // namespace vistrel::kwin
