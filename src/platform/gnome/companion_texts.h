/*
 * Holds the extension's id and the texts shown to the user, as constants shared by the code that
 * talks to GNOME Shell. Startup raises several of them as an Error and passes one to its note
 * function. A text containing %s goes through FormatMessage first, with one string to fill it.
 */
#pragma once

// What the program says when its GNOME Shell companion cannot do its part.
namespace vistrel::gnome {

// Names the extension in GetExtensionInfo and EnableExtension, and ExtensionWatch compares it with
// the id in each state signal. The two texts below that spell the id out do not use this constant,
// so a change has to be made there too.
inline constexpr const char* kExtensionUuid = "vistrel@vistrel.invalid";

// Given to the ReadingFields object that checks the JSON in reading_json.cpp.
inline constexpr const char* kMalformedReading =
    "The Vistrel GNOME Shell extension answered with a screen reading Vistrel cannot read";
inline constexpr const char* kNoSessionBus =
    "Vistrel cannot reach the session bus, through which it talks to GNOME Shell";
inline constexpr const char* kShellNotOnBus =
    "GNOME Shell is not on the session bus: Vistrel on Wayland needs a GNOME Shell session";
inline constexpr const char* kShellDidNotAnswer = "GNOME Shell did not answer Vistrel's extension call";
inline constexpr const char* kExtensionNotRunning =
    "The Vistrel GNOME Shell extension is not running";
inline constexpr const char* kAccessDenied =
    "The Vistrel GNOME Shell extension refused this program: it answers only the vistrel it was "
    "installed with";
inline constexpr const char* kNoPress =
    "The Vistrel GNOME Shell extension saw no hotkey press in the last seconds: press the hotkey again";
// %s: the D-Bus error's name and text.
inline constexpr const char* kCompanionFailed = "The Vistrel GNOME Shell extension failed: %s";
// Raised for any version other than kCompanionVersion, hence "another" rather than "newer" in the
// text.
inline constexpr const char* kNewerCompanion =
    "The Vistrel GNOME Shell extension is of another version than this vistrel: install them together";

// At start.
inline constexpr const char* kLogOutAndIn =
    "GNOME Shell does not know the Vistrel extension yet: it was installed during this session.\n"
    "Log out and log in again once, then start Vistrel again";
// %s: the shell's version.
inline constexpr const char* kShellVersionNotSupported =
    "The Vistrel extension installed here is not made for GNOME Shell %s.\n"
    "Vistrel supports GNOME 43 to 50: install the build made for this GNOME";
// Added where the shell tells (45 and later): %s, the versions it declares.
inline constexpr const char* kExtensionDeclares = "\nThe extension installed declares GNOME %s";
// %s: the shell's own text of the error.
inline constexpr const char* kExtensionFailed = "The Vistrel GNOME Shell extension could not start: %s";
// Raised after the wait for Hello runs out, and only if the shell's UserExtensionsEnabled was read
// as false; otherwise kEnabledWithoutAnswer is raised.
inline constexpr const char* kExtensionsOff =
    "GNOME Shell runs no extensions (they are turned off in Extensions): turn them on and start "
    "Vistrel again";
// Also reached when the shell already reported the extension as on and the program only waited for
// it.
inline constexpr const char* kEnabledWithoutAnswer =
    "The Vistrel GNOME Shell extension was enabled but does not answer. Log out and log in again "
    "once, then start Vistrel again";
// The line break parts what happened from what the user can do about it.
inline constexpr const char* kExtensionTurnedOff =
    "The Vistrel GNOME Shell extension was turned off: the hotkey no longer reaches Vistrel.\n"
    "Turn it on again in Extensions, and Vistrel takes its hotkey back";
inline constexpr const char* kHotKeyTakenBack =
    "the GNOME Shell extension vistrel@vistrel.invalid is on again: the hotkey reaches Vistrel again";
// A progress note, not an error: StartCompanion passes it on just before it calls EnableExtension.
inline constexpr const char* kEnablingExtension =
    "enabling the GNOME Shell extension vistrel@vistrel.invalid (it was turned off)";

}  // namespace vistrel::gnome
