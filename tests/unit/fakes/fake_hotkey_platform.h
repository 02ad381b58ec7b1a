#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/hotkey_platform.h"

namespace vistrel::testing {

// The system's hotkey table and window list, as state. A combination can be
// held by one registration at a time, like the real service.
class FakeHotKeyPlatform final : public platform::HotKeyPlatform {
 public:
  struct Registration {
    platform::WindowHandle window;
    std::uint32_t modifiers;
    std::uint32_t key;
  };

  class Window final : public platform::MessageWindow {
   public:
    Window(FakeHotKeyPlatform& owner, platform::WindowHandle handle, platform::MessageHandler h)
        : owner_(owner), handle_(handle), handler_(std::move(h)) {
      owner_.windows_[handle_] = this;
    }
    ~Window() override {
      owner_.windows_.erase(handle_);
      owner_.events.push_back("destroy window");
    }
    platform::WindowHandle Handle() const override { return handle_; }
    void Deliver(platform::WindowMessage& m) { handler_(m); }

   private:
    FakeHotKeyPlatform& owner_;
    platform::WindowHandle handle_;
    platform::MessageHandler handler_;
  };

  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(
      platform::MessageHandler handler) override {
    return std::make_unique<Window>(*this, nextWindow_++, std::move(handler));
  }

  std::intptr_t DefaultWindowProc(platform::WindowHandle, const platform::WindowMessage& m) override {
    return static_cast<std::intptr_t>(m.message) * 10 + 7;  // recognisable
  }

  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override {
    events.push_back("register " + std::to_string(id));
    if (refuseAll || Holder(modifiers, key) != nullptr || registered.count(id)) return false;
    registered[id] = {window, modifiers, key};
    return true;
  }

  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override {
    events.push_back("unregister " + std::to_string(id));
    const auto it = registered.find(id);
    if (it != registered.end() && it->second.window == window) registered.erase(it);
  }

  // Another program takes a combination, so ours is refused.
  void HoldElsewhere(std::uint32_t modifiers, std::uint32_t key) {
    registered[-1000 - static_cast<int>(registered.size())] = {999999, modifiers, key};
  }

  const Registration* Holder(std::uint32_t modifiers, std::uint32_t key) const {
    for (const auto& [id, r] : registered)
      if (r.modifiers == modifiers && r.key == key) return &r;
    return nullptr;
  }

  // The user presses a combination: like the system, post WM_HOTKEY with the
  // holder's identifier to its window. Returns false when nobody holds it.
  bool Press(std::uint32_t modifiers, std::uint32_t key) {
    for (const auto& [id, r] : registered)
      if (r.modifiers == modifiers && r.key == key) return Post(r.window, id);
    return false;
  }

  bool Post(platform::WindowHandle window, std::int32_t id) {
    platform::WindowMessage m{platform::kWmHotKey, static_cast<std::uintptr_t>(id), 0, 0};
    return Send(window, m);
  }

  bool Send(platform::WindowHandle window, platform::WindowMessage& m) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return false;
    it->second->Deliver(m);
    return true;
  }

  bool refuseAll = false;
  std::map<std::int32_t, Registration> registered;
  std::vector<std::string> events;

 private:
  platform::WindowHandle nextWindow_ = 0x1000;
  std::map<platform::WindowHandle, Window*> windows_;
};

}  // namespace vistrel::testing
