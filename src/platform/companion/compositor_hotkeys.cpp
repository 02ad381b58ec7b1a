/*
 * Keeps two tables, the handlers by window number and the registrations by window and identifier,
 * and ties each registration to the number the compositor gave its grab. A press comes in as such
 * a number, leads to the registration, from there to the window's handler, and is handed over as
 * kWmHotKey. A window has to be made before a hotkey can be registered for it, and takes its
 * registrations and grabs along when it goes.
 */
#include "platform/companion/compositor_hotkeys.h"

#include <algorithm>

namespace vistrel::companion {

class CompositorHotKeyPlatform::Window final : public platform::MessageWindow {
 public:
  Window(CompositorHotKeyPlatform& owner, platform::WindowHandle handle) : owner_(owner), handle_(handle) {}
  ~Window() override { owner_.DestroyWindow(handle_); }
  platform::WindowHandle Handle() const override { return handle_; }

 private:
  CompositorHotKeyPlatform& owner_;
  platform::WindowHandle handle_;
};

std::unique_ptr<platform::MessageWindow> CompositorHotKeyPlatform::CreateMessageWindow(
    platform::MessageHandler handler) {
  // Numbers count up from 1, so a destroyed window's number does not pass to the next one made.
  const platform::WindowHandle handle = nextWindow_++;
  windows_.emplace(handle, std::move(handler));
  return std::make_unique<Window>(*this, handle);
}

std::intptr_t CompositorHotKeyPlatform::DefaultWindowProc(platform::WindowHandle,
                                                          const platform::WindowMessage&) {
  return 0;
}

bool CompositorHotKeyPlatform::RegisterHotKey(platform::WindowHandle window, std::int32_t id,
                                              std::uint32_t modifiers, std::uint32_t key) {
  if (!windows_.contains(window)) return false;
  // Identifiers are unique within a window only: windows 1 and 2 may both use 5. Tested before
  // Grab, so a duplicate costs no grab that no registration would remember.
  if (std::any_of(registrations_.begin(), registrations_.end(),
                  [&](const Registration& r) { return r.window == window && r.id == id; }))
    return false;
  const std::uint32_t grab = Grab(modifiers, key);
  if (grab == 0) return false;
  registrations_.push_back({window, id, modifiers, key, grab});
  return true;
}

void CompositorHotKeyPlatform::UnregisterHotKey(platform::WindowHandle window, std::int32_t id) {
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.window == window && r.id == id; });
  if (found == registrations_.end()) return;
  // Copied first, because erase invalidates found.
  const std::uint32_t grab = found->grab;
  registrations_.erase(found);
  if (grab != 0) Ungrab(grab);
}

std::size_t CompositorHotKeyPlatform::GrabAgain() {
  std::size_t held = 0;
  std::vector<platform::LostHotKey> lost;
  for (Registration& registration : registrations_) {
    // The old grab went with the companion that made it: nothing to let go.
    registration.grab = Grab(registration.modifiers, registration.key);
    if (registration.grab != 0)
      ++held;
    else
      lost.push_back({registration.modifiers, registration.key});
  }
  // Thrown only after the loop, so one refusal does not keep the rest from being tried. With three
  // registrations and one refused, two hold new grabs and the exception names the third.
  if (!lost.empty()) throw platform::HotKeysLost(std::move(lost));
  return held;
}

bool CompositorHotKeyPlatform::Holds(std::uint32_t grab) const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [&](const Registration& r) { return r.grab != 0 && r.grab == grab; });
}

bool CompositorHotKeyPlatform::Deliver(std::uint32_t grab) {
  // Registrations without a grab carry 0, so the test against 0 keeps a call with 0 from matching
  // them.
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.grab != 0 && r.grab == grab; });
  if (found == registrations_.end()) return false;
  const auto window = windows_.find(found->window);
  if (window == windows_.end()) return false;
  platform::WindowMessage message{platform::kWmHotKey, static_cast<std::uintptr_t>(found->id), 0, 0};
  // A copy: the handler may unregister, and so change the tables.
  const platform::MessageHandler handler = window->second;
  handler(message);
  return true;
}

void CompositorHotKeyPlatform::UngrabAll() noexcept {
  for (const Registration& registration : registrations_)
    if (registration.grab != 0) Ungrab(registration.grab);
  registrations_.clear();
}

void CompositorHotKeyPlatform::DestroyWindow(platform::WindowHandle window) {
  windows_.erase(window);
  for (auto it = registrations_.begin(); it != registrations_.end();) {
    if (it->window == window) {
      if (it->grab != 0) Ungrab(it->grab);
      // erase gives the element after the removed one. Stepping on here as well would skip a
      // neighbour of the same window and leave its grab held.
      it = registrations_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vistrel::companion
