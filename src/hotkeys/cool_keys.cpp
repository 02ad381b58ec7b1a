#include "hotkeys/cool_keys.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "support/errors.h"

namespace vistrel {

std::int32_t HotKeyIdCounter = kFirstHotKeyId;

std::uint32_t ShiftToModifiers(TShiftState shift) {
  std::uint32_t modifiers = 0;
  if (shift & kShiftBit) modifiers |= platform::kModShift;
  if (shift & kAltBit) modifiers |= platform::kModAlt;
  if (shift & kCtrlBit) modifiers |= platform::kModControl;
  return modifiers;
}

std::string HotKeyIdText(std::int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%8.8d", static_cast<int>(id));
  return text;
}

std::int32_t NewHotKeyId() {
  const std::int32_t id = HotKeyIdCounter;
  if (id == std::numeric_limits<std::int32_t>::max()) {
    // The counter wraps before the error leaves, like a checked increment
    // whose result has already been stored.
    HotKeyIdCounter = std::numeric_limits<std::int32_t>::min();
    throw IntegerOverflowError();
  }
  HotKeyIdCounter = id + 1;
  return id;
}

TCoolKey::TCoolKey(platform::HotKeyPlatform& system, platform::WindowHandle wnd,
                   THotKeyEvent onHotKey, TShiftState shift, std::uint32_t key)
    : system_(system), FWnd(wnd), FOnHotKey(std::move(onHotKey)) {
  // If NewHotKeyId raises, no destructor runs and nothing was registered.
  FId = NewHotKeyId();
  FModifiers = ShiftToModifiers(shift);
  FKey = key;
  FRegistered = system_.RegisterHotKey(FWnd, FId, FModifiers, FKey);
}

TCoolKey::~TCoolKey() {
  if (FRegistered) system_.UnregisterHotKey(FWnd, FId);
}

void TCoolKey::DoHotKey() const {
  // The callback may delete this very entry; it runs from a copy so that its
  // state outlives the entry, and nothing of the entry is touched afterwards.
  const THotKeyEvent callback = FOnHotKey;
  callback();
}

TCoolKeys::TCoolKeys(platform::HotKeyPlatform& system) : system_(system) {
  window_ = system_.CreateMessageWindow([this](platform::WindowMessage& m) { WndProc(m); });
  FWnd = window_ ? window_->Handle() : 0;
}

TCoolKeys::~TCoolKeys() {
  // The window goes first, so no press can be dispatched to a half-cleared list.
  window_.reset();
  Clear();
}

std::int32_t TCoolKeys::Add(TShiftState shift, std::uint32_t key, THotKeyEvent onHotKey) {
  if (!onHotKey) throw std::invalid_argument("TCoolKeys::Add needs a callback");
  auto entry = std::make_unique<TCoolKey>(system_, FWnd, std::move(onHotKey), shift, key);
  // A combination without Shift, Ctrl or Alt is refused even when the system
  // took it; destroying the entry undoes that registration.
  if (entry->Modifiers() == 0 || !entry->Registered()) return -1;
  FList.emplace_back(HotKeyIdText(entry->Id()), std::move(entry));
  return static_cast<std::int32_t>(FList.size() - 1);
}

void TCoolKeys::Delete(std::int32_t index) {
  if (index < 0 || index >= Count()) return;
  FList[index].second.reset();  // unregisters before the pair leaves the list
  FList.erase(FList.begin() + index);
}

void TCoolKeys::Clear() {
  while (!FList.empty()) Delete(0);
  FList.shrink_to_fit();
}

void TCoolKeys::HotKeyPressed(std::int32_t id) {
  // Found by identifier, not by a binary search over the texts: those stop
  // ascending at nine digits and after the counter wraps.
  const auto it = std::find_if(FList.begin(), FList.end(),
                               [id](const auto& pair) { return pair.second->Id() == id; });
  if (it != FList.end()) it->second->DoHotKey();  // list and entry untouched afterwards
}

void TCoolKeys::WndProc(platform::WindowMessage& message) {
  if (message.message == platform::kWmHotKey) {
    HotKeyPressed(static_cast<std::int32_t>(static_cast<std::uint32_t>(message.wParam)));
    return;
  }
  message.result = system_.DefaultWindowProc(FWnd, message);
}

}  // namespace vistrel
