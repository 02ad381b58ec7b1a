#include "platform/gnome/extension_state.h"

namespace vistrel::gnome {
namespace {

// GNOME Shell's ExtensionState (misc/extensionUtils.js; 45 renamed ENABLED
// and DISABLED to ACTIVE and INACTIVE and added the two passing states).
enum : int {
  kEnabled = 1,
  kDisabled = 2,
  kError = 3,
  kOutOfDate = 4,
  kDownloading = 5,
  kInitialized = 6,
  kDeactivating = 7,
  kActivating = 8,
};

}  // namespace

bool IsRunning(double state) {
  const int value = static_cast<int>(state);
  return value == kEnabled || value == kActivating;
}

bool IsEnabled(double state) { return static_cast<int>(state) == kEnabled; }

ExtensionAction ActionFor(const ExtensionInfo& info) {
  if (!info.state) return ExtensionAction::LogOutAndIn;
  switch (static_cast<int>(*info.state)) {
    case kEnabled:
    case kActivating:
      return ExtensionAction::WaitForHello;
    case kDisabled:
    case kInitialized:
    case kDeactivating:
      return ExtensionAction::Enable;
    case kError:
      return ExtensionAction::Failed;
    case kOutOfDate:
      return ExtensionAction::ShellVersion;
    case kDownloading:
    default:
      // Uninstalled (99), or a state this program does not know.
      return ExtensionAction::LogOutAndIn;
  }
}

}  // namespace vistrel::gnome
