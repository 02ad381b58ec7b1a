#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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

}  // namespace vistrel::platform
