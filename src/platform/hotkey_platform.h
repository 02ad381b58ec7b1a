#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace vistrel::platform {

// A hidden top-level window whose messages go to one handler. Destroying the
// object destroys the window.
class MessageWindow {
 public:
  virtual ~MessageWindow() = default;
  virtual WindowHandle Handle() const = 0;
};

using MessageHandler = std::function<void(WindowMessage&)>;

// The system's hotkey service and the hidden window it posts presses to.
class HotKeyPlatform {
 public:
  virtual ~HotKeyPlatform() = default;

  // A pop-up, tool-window-styled, zero-size window at (0, 0), never shown.
  virtual std::unique_ptr<MessageWindow> CreateMessageWindow(MessageHandler handler) = 0;
  // The system's default handling of a message; returns its result.
  virtual std::intptr_t DefaultWindowProc(WindowHandle window, const WindowMessage& message) = 0;

  // True when the system accepted the combination; each press then posts
  // kWmHotKey with the identifier in wParam to the window.
  virtual bool RegisterHotKey(WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                              std::uint32_t key) = 0;
  virtual void UnregisterHotKey(WindowHandle window, std::int32_t id) = 0;
};

// A combination the system granted and took back later: on X, the keyboard
// mapping changed and the combination could not be grabbed again on its new
// key (another client holds it there, or no key gives it any more).
struct LostHotKey {
  std::uint32_t modifiers = 0;
  std::uint32_t key = 0;
};

// Raised from a platform's event dispatch, once the events before the change
// have been handled, naming the combinations lost at that moment. Their
// registrations stay: they work again when a later change lets them, and
// unregistering them is still right.
class HotKeysLost : public std::runtime_error {
 public:
  explicit HotKeysLost(std::vector<LostHotKey> keys)
      : std::runtime_error("A hotkey could not be registered again after the keyboard changed"),
        keys_(std::move(keys)) {}
  const std::vector<LostHotKey>& Keys() const { return keys_; }

 private:
  std::vector<LostHotKey> keys_;
};

}  // namespace vistrel::platform
