/*
 * Pins down how a failed D-Bus call turns into a readable sentence, and which failures count as a
 * missing extension. A table goes through CompanionErrorText and whole strings are compared; after
 * it, CompanionError objects are asked ExtensionMissing. Both depend on the error's exact name,
 * and the three names that give kExtensionNotRunning in the table are the ones that answer true
 * below.
 */
#include "platform/gnome/companion_errors.h"

#include <gtest/gtest.h>

#include "platform/gnome/companion_texts.h"

namespace vistrel::gnome {
namespace {

TEST(CompanionErrorText, NamesWhatFailedAndWhatToDo) {
  struct Case {
    const char* name;
    const char* message;
    std::string text;
  };
  // Rows with a constant expect just that constant, whether the message is empty or not. The
  // fallback puts name and message behind a fixed prefix: with an empty message the second colon
  // goes too, and with both empty "unknown error" takes their place.
  for (const Case& c : {
           Case{"org.vistrel.Companion1.Error.AccessDenied", "not vistrel", kAccessDenied},
           Case{"org.vistrel.Companion1.Error.NoPress", "", kNoPress},
           Case{"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable", kShellNotOnBus},
           Case{"org.freedesktop.DBus.Error.NameHasNoOwner", "", kShellNotOnBus},
           Case{"org.freedesktop.DBus.Error.UnknownObject", "No such object path", kExtensionNotRunning},
           Case{"org.freedesktop.DBus.Error.UnknownMethod", "", kExtensionNotRunning},
           Case{"org.freedesktop.DBus.Error.UnknownInterface", "", kExtensionNotRunning},
           Case{"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply", kShellDidNotAnswer},
           Case{"org.freedesktop.DBus.Error.Timeout", "", kShellDidNotAnswer},
           Case{"org.freedesktop.DBus.Error.Disconnected", "", kNoSessionBus},
           // Anything else is named as it came, with its own text.
           Case{"org.gnome.gjs.JSError.TypeError", "x is undefined",
                "The Vistrel GNOME Shell extension failed: org.gnome.gjs.JSError.TypeError: x is undefined"},
           Case{"", "", "The Vistrel GNOME Shell extension failed: unknown error"},
           // A look-alike of a bus error is not one.
           Case{"org.freedesktop.DBus.Error.UnknownObjectX", "",
                "The Vistrel GNOME Shell extension failed: org.freedesktop.DBus.Error.UnknownObjectX"},
       }) {
    EXPECT_EQ(CompanionErrorText(c.name, c.message), c.text) << c.name;
  }
}

TEST(CompanionError, OnlyAMissingObjectOrMethodIsAMissingExtension) {
  EXPECT_TRUE(CompanionError("org.freedesktop.DBus.Error.UnknownObject", "").ExtensionMissing());
  EXPECT_TRUE(CompanionError("org.freedesktop.DBus.Error.UnknownMethod", "").ExtensionMissing());
  EXPECT_TRUE(CompanionError("org.freedesktop.DBus.Error.UnknownInterface", "").ExtensionMissing());
  // With ServiceUnknown it is the shell's bus name that is missing, which says nothing about the
  // extension.
  EXPECT_FALSE(CompanionError("org.freedesktop.DBus.Error.ServiceUnknown", "").ExtensionMissing());
  EXPECT_FALSE(CompanionError("org.vistrel.Companion1.Error.AccessDenied", "").ExtensionMissing());
  EXPECT_FALSE(CompanionError("", "").ExtensionMissing());
}

}  // namespace
}  // namespace vistrel::gnome
