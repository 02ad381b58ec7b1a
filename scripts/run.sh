#!/usr/bin/env bash
# Builds Vistrel and starts it.
#   Linux with an X display: builds the native program (X11, Qt window) and
#     runs it on that display; arguments go to it (scripts/run.sh --dir DIR,
#     scripts/run.sh --help).
#   GNOME or KDE Plasma on Wayland: builds it, installs it in ~/.local (or
#     $VISTREL_PREFIX), whose program the desktop's companion answers, and
#     runs the installed program.
#   Linux without a display: says what to do, then shows the program working
#     on a private Xvfb display and saves its window to build/run-screenshot.png.
#   scripts/run.sh --wine: the Windows build under Wine instead: in a Wine
#     virtual desktop window on your display (Wine delivers global hotkeys to
#     programs there; its Wine prefix is build/wine-prefix), or without a
#     display on a private Xvfb, saving a screenshot of that screen.
#   Windows (Git Bash / MSYS2): builds with the default CMake toolchain and
#     runs Vistrel.exe directly.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*)
    cmake -S . -B build/host -DCMAKE_BUILD_TYPE=Release
    cmake --build build/host --config Release --target Vistrel -j "$jobs"
    exe=$(find build/host -name Vistrel.exe | head -n 1)
    exec "$exe"
    ;;
esac

have_display() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

if [ "${1:-}" != "--wine" ]; then
  command -v cmake >/dev/null && command -v g++ >/dev/null && command -v xdpyinfo >/dev/null &&
    dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q "install ok installed" ||
    bash scripts/install-deps.sh
  cmake --preset native >/dev/null
  cmake --build --preset native --target vistrel -j "$jobs" >/dev/null
  # On GNOME and KDE Plasma on Wayland the compositor answers only the
  # installed program (the extension names its path, KWin authorizes what an
  # installed .desktop file names): installed for this user, and run from there.
  case ":${XDG_CURRENT_DESKTOP:-}:" in
    *:GNOME:* | *:KDE:*) wayland_desktop=${WAYLAND_DISPLAY:-} ;;
    *) wayland_desktop= ;;
  esac
  if [ -n "$wayland_desktop" ]; then
    prefix=${VISTREL_PREFIX:-$HOME/.local}
    cmake --install build/native --prefix "$prefix" >/dev/null
    # KWin finds .desktop files through the system configuration cache.
    for cache in kbuildsycoca6 kbuildsycoca5; do
      if command -v "$cache" >/dev/null; then "$cache" >/dev/null 2>&1 || true; break; fi
    done
    echo "Installed Vistrel in $prefix; starting $prefix/bin/vistrel on this Wayland desktop:" >&2
    echo "Ctrl+F1 captures the active window and its open menus; close its window (or press Ctrl+C" >&2
    echo "here) to quit. The first time on GNOME, log out and in once so that the shell finds the" >&2
    echo "extension." >&2
    exec "$prefix/bin/vistrel" "$@"
  fi
  if have_display; then
    echo "Starting Vistrel on $DISPLAY: Ctrl+F1 captures the active window and its open menus;" >&2
    echo "close its window (or press Ctrl+C here) to quit." >&2
    exec "$root/build/native/vistrel" "$@"
  fi
  if [ -n "${DISPLAY:-}" ]; then
    echo "The X display $DISPLAY cannot be opened, so Vistrel cannot start on it." >&2
  elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "This is a Wayland session without Xwayland (DISPLAY is not set); Vistrel needs X11." >&2
  else
    echo "No X display: DISPLAY is not set." >&2
  fi
  echo "Run scripts/run.sh from an X11 desktop session (or with DISPLAY set, e.g. DISPLAY=:0)," >&2
  echo "or on a virtual screen: Xvfb :1 & DISPLAY=:1 scripts/run.sh" >&2
  echo "Meanwhile, here it is on a private display:" >&2
  shot="$root/build/run-screenshot.png"
  exec bash scripts/demo-screenshot-linux.sh "$shot"
fi
shift

command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null && command -v Xvfb >/dev/null ||
  bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vistrel vistrel_probe -j "$jobs" >/dev/null
exe="$root/build/windows/Vistrel.exe"
probe="$root/build/windows/tests/e2e/vistrel_probe.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  export WINEPREFIX="${VISTREL_WINEPREFIX:-$root/build/wine-prefix}" WINEDEBUG=-all
  if [ ! -d "$WINEPREFIX" ]; then
    echo "Preparing the Wine prefix $WINEPREFIX (once)..."
    wineboot -i >/dev/null 2>&1
    # Wine's own fonts (caption buttons, dialogs), which Debian ships apart.
    [ -d /usr/share/wine/fonts ] && cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  echo "Starting Vistrel in a Wine virtual desktop on $DISPLAY; close its window to quit."
  cd "$(dirname "$exe")"
  exec wine explorer /desktop=Vistrel,1024x768 Vistrel.exe
fi

# No display: run it where nobody can see it, and leave a picture of it.
export VISTREL_ROOT="$root" VISTREL_EXE="$exe" VISTREL_PROBE="$probe"
source "$root/tests/e2e/lib.sh"
e2e_setup 24 96
e2e_start_vistrel
shot="$root/build/run-screenshot.png"
import -window root "$shot"
e2e_probe close "$VISTREL_WINDOW"
e2e_wait_exit
echo "No display was found (DISPLAY is unset or unreachable), so Vistrel ran on a private"
echo "Xvfb display $DISPLAY under Wine. Its main window came up, the screen was saved to"
echo "$shot, the window was closed, and Vistrel exited with code $VISTREL_EXIT_CODE."
exit "$VISTREL_EXIT_CODE"
