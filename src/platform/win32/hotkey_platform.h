#pragma once

#include "platform/hotkey_platform.h"

namespace vistrel::win32 {

class Win32HotKeyPlatform final : public platform::HotKeyPlatform {
 public:
  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(
      platform::MessageHandler handler) override;
  std::intptr_t DefaultWindowProc(platform::WindowHandle window,
                                  const platform::WindowMessage& message) override;
  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override;
  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override;
};

}  // namespace vistrel::win32
