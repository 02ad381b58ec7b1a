#include "platform/gnome/hotkey_platform.h"

#include <algorithm>

#include "platform/gnome/accelerator.h"
#include "platform/gnome/companion_errors.h"

namespace vistrel::gnome {

class GnomeHotKeyPlatform::Window final : public platform::MessageWindow {
 public:
  Window(GnomeHotKeyPlatform& owner, platform::WindowHandle handle) : owner_(owner), handle_(handle) {}
  ~Window() override { owner_.DestroyWindow(handle_); }
  platform::WindowHandle Handle() const override { return handle_; }

 private:
  GnomeHotKeyPlatform& owner_;
  platform::WindowHandle handle_;
};

GnomeHotKeyPlatform::GnomeHotKeyPlatform(Companion& companion, KeyNamer keyName)
    : companion_(companion), keyName_(std::move(keyName)) {}

GnomeHotKeyPlatform::~GnomeHotKeyPlatform() {
  for (const Registration& registration : registrations_)
    if (registration.grab != 0) Ungrab(registration.grab);
}

std::unique_ptr<platform::MessageWindow> GnomeHotKeyPlatform::CreateMessageWindow(
    platform::MessageHandler handler) {
  const platform::WindowHandle handle = nextWindow_++;
  windows_.emplace(handle, std::move(handler));
  return std::make_unique<Window>(*this, handle);
}

std::intptr_t GnomeHotKeyPlatform::DefaultWindowProc(platform::WindowHandle,
                                                     const platform::WindowMessage&) {
  return 0;
}

bool GnomeHotKeyPlatform::RegisterHotKey(platform::WindowHandle window, std::int32_t id,
                                         std::uint32_t modifiers, std::uint32_t key) {
  if (!windows_.contains(window)) return false;
  if (std::any_of(registrations_.begin(), registrations_.end(),
                  [&](const Registration& r) { return r.window == window && r.id == id; }))
    return false;
  std::string accelerator = GtkAccelerator(modifiers, keyName_(key));
  if (accelerator.empty()) return false;
  const std::uint32_t grab = Grab(accelerator);
  if (grab == 0) return false;
  registrations_.push_back({window, id, modifiers, key, std::move(accelerator), grab});
  return true;
}

std::uint32_t GnomeHotKeyPlatform::Grab(const std::string& accelerator) {
  try {
    return companion_.GrabAccelerator(accelerator);
  } catch (const CompanionError&) {
    // A shell that cannot be asked holds no key for us: the same refusal.
    return 0;
  }
}

std::size_t GnomeHotKeyPlatform::GrabAgain() {
  std::size_t held = 0;
  std::vector<platform::LostHotKey> lost;
  for (Registration& registration : registrations_) {
    // The old grab went with the extension that made it: nothing to let go.
    registration.grab = Grab(registration.accelerator);
    if (registration.grab != 0) ++held;
    else lost.push_back({registration.modifiers, registration.key});
  }
  if (!lost.empty()) throw platform::HotKeysLost(std::move(lost));
  return held;
}

void GnomeHotKeyPlatform::UnregisterHotKey(platform::WindowHandle window, std::int32_t id) {
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.window == window && r.id == id; });
  if (found == registrations_.end()) return;
  const std::uint32_t grab = found->grab;
  registrations_.erase(found);
  if (grab != 0) Ungrab(grab);
}

void GnomeHotKeyPlatform::Deliver(std::uint32_t grab, const std::string& token) {
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.grab != 0 && r.grab == grab; });
  if (found == registrations_.end()) return;
  companion_.SetPressToken(token);
  const auto window = windows_.find(found->window);
  if (window == windows_.end()) return;
  platform::WindowMessage message{platform::kWmHotKey, static_cast<std::uintptr_t>(found->id), 0, 0};
  // A copy: the handler may unregister, and so change the tables.
  const platform::MessageHandler handler = window->second;
  handler(message);
}

void GnomeHotKeyPlatform::Ungrab(std::uint32_t grab) noexcept {
  try {
    companion_.UngrabAccelerator(grab);
  } catch (...) {
    // The shell drops the grabs of a program that left the bus: a grab that
    // cannot be let go now goes then.
  }
}

void GnomeHotKeyPlatform::DestroyWindow(platform::WindowHandle window) {
  windows_.erase(window);
  for (auto it = registrations_.begin(); it != registrations_.end();) {
    if (it->window == window) {
      if (it->grab != 0) Ungrab(it->grab);
      it = registrations_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vistrel::gnome
