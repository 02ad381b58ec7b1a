#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys/shift_state.h"
#include "platform/hotkey_platform.h"

namespace vistrel {

// A callback bound to its object; takes nothing, returns nothing.
using THotKeyEvent = std::function<void()>;

// The process-wide identifier counter: every entry ever created takes the next
// value, refused ones included. Identifiers are never reused in a run.
extern std::int32_t HotKeyIdCounter;
inline constexpr std::int32_t kFirstHotKeyId = 123;

// Shift (bit 0) -> MOD_SHIFT, Alt (bit 1) -> MOD_ALT, Ctrl (bit 2) -> MOD_CONTROL.
std::uint32_t ShiftToModifiers(TShiftState shift);

// "%8.8d": at least eight digits with leading zeros.
std::string HotKeyIdText(std::int32_t id);

// Takes the counter's value and advances it; raises "Integer overflow" when
// the counter stood at the largest value (the counter has wrapped by then).
std::int32_t NewHotKeyId();

// One registered (or refused) system hotkey.
class TCoolKey {
 public:
  TCoolKey(platform::HotKeyPlatform& system, platform::WindowHandle wnd, THotKeyEvent onHotKey,
           TShiftState shift, std::uint32_t key);
  virtual ~TCoolKey();
  TCoolKey(const TCoolKey&) = delete;
  TCoolKey& operator=(const TCoolKey&) = delete;

  void DoHotKey() const;

  std::int32_t Id() const { return FId; }
  std::uint32_t Modifiers() const { return FModifiers; }
  std::uint32_t Key() const { return FKey; }
  platform::WindowHandle Wnd() const { return FWnd; }
  bool Registered() const { return FRegistered; }
  const THotKeyEvent& OnHotKey() const { return FOnHotKey; }

 private:
  platform::HotKeyPlatform& system_;
  std::int32_t FId = 0;
  std::uint32_t FModifiers = 0;
  std::uint32_t FKey = 0;
  platform::WindowHandle FWnd = 0;
  bool FRegistered = false;
  THotKeyEvent FOnHotKey;
};

// The registry of system-wide hotkeys: one hidden window, one entry per
// registered combination, presses dispatched to the entries' callbacks.
class TCoolKeys {
 public:
  explicit TCoolKeys(platform::HotKeyPlatform& system);
  virtual ~TCoolKeys();
  TCoolKeys(const TCoolKeys&) = delete;
  TCoolKeys& operator=(const TCoolKeys&) = delete;

  // The new entry's position, or -1 when the system refused the combination
  // or it holds none of Shift, Ctrl and Alt. The callback is required.
  std::int32_t Add(TShiftState shift, std::uint32_t key, THotKeyEvent onHotKey);
  // Unregisters and removes the entry at index; other indexes are ignored.
  void Delete(std::int32_t index);
  void Clear();
  void HotKeyPressed(std::int32_t id);
  void WndProc(platform::WindowMessage& message);

  platform::WindowHandle Wnd() const { return FWnd; }
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  const std::string& Text(std::int32_t index) const { return FList.at(index).first; }
  const TCoolKey& Entry(std::int32_t index) const { return *FList.at(index).second; }

 private:
  platform::HotKeyPlatform& system_;
  std::unique_ptr<platform::MessageWindow> window_;
  platform::WindowHandle FWnd = 0;
  std::vector<std::pair<std::string, std::unique_ptr<TCoolKey>>> FList;
};

}  // namespace vistrel
