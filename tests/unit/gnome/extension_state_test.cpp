/*
 * Runs ActionFor over the extension states GNOME Shell reports, plus an absent state, and checks
 * which step follows from each. ExtensionInfo's second member stays empty, so the state alone
 * decides.
 */
#include "platform/gnome/extension_state.h"

#include <gtest/gtest.h>

namespace vistrel::gnome {
namespace {

TEST(ActionFor, EachStateOfTheShellsExtensionInfo) {
  struct Case {
    std::optional<double> state;
    ExtensionAction action;
  };
  for (const Case& c : {
           Case{std::nullopt, ExtensionAction::LogOutAndIn},  // GetExtensionInfo gave {}
           Case{1, ExtensionAction::WaitForHello},            // ENABLED / ACTIVE
           Case{8, ExtensionAction::WaitForHello},            // ACTIVATING
           Case{2, ExtensionAction::Enable},                  // DISABLED / INACTIVE
           Case{6, ExtensionAction::Enable},                  // INITIALIZED: found, never enabled
           Case{7, ExtensionAction::Enable},                  // DEACTIVATING
           Case{3, ExtensionAction::Failed},                  // ERROR
           Case{4, ExtensionAction::ShellVersion},            // OUT_OF_DATE
           Case{99, ExtensionAction::LogOutAndIn},            // UNINSTALLED
           Case{5, ExtensionAction::LogOutAndIn},             // DOWNLOADING
       }) {
    // The -1 is just for the failure message: dereferencing an empty optional would be undefined,
    // and the nullopt row would do that.
    EXPECT_EQ(ActionFor(ExtensionInfo{c.state, {}}), c.action) << (c.state ? *c.state : -1);
  }
}

}  // namespace
}  // namespace vistrel::gnome
