#pragma once

// What the program says when KWin, its script or kglobalaccel cannot do their
// part.
namespace vistrel::kwin {

inline constexpr const char* kNoSessionBus =
    "Vistrel cannot reach the session bus, through which it talks to KWin";
inline constexpr const char* kKWinNotOnBus =
    "KWin is not on the session bus: Vistrel on Wayland needs a KDE Plasma session";
inline constexpr const char* kKWinDidNotAnswer = "KWin did not answer Vistrel's call";
// %s: the D-Bus error's name and text.
inline constexpr const char* kKWinFailed = "KWin refused a call of Vistrel's: %s";
// %s: the executable's path.
inline constexpr const char* kNotAuthorized =
    "KWin does not let Vistrel take pictures of the screen: it allows that only to a program an "
    "installed .desktop file names, and the vistrel.desktop file naming %s (installed with the "
    "program in share/applications) is missing. Reinstall Vistrel";
inline constexpr const char* kMalformedReading =
    "The Vistrel KWin script sent a screen reading Vistrel cannot read";
inline constexpr const char* kNoReading = "The Vistrel KWin script sent no screen reading with the press";
// %s: where it was looked for.
inline constexpr const char* kNoScript =
    "The Vistrel KWin script is not installed: it was looked for in %s. Reinstall Vistrel";
// %s: the script's path.
inline constexpr const char* kScriptNotLoaded = "KWin did not load the Vistrel KWin script %s";
inline constexpr const char* kNameTaken =
    "Another program holds the session bus name org.vistrel.Vistrel: is Vistrel running already?";
inline constexpr const char* kNewPicture =
    "KWin sent a picture in a form Vistrel does not read (format %s)";

}  // namespace vistrel::kwin
