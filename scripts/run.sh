#!/usr/bin/env bash
# Builds Vistrel.exe and starts it.
#   Windows (Git Bash / MSYS2): builds with the default CMake toolchain and
#     runs the program directly.
#   Linux with a display: cross-builds with MinGW-w64 and runs it through Wine
#     in a Wine virtual desktop window on your display (Wine delivers global
#     hotkeys to programs there). Its Wine prefix is build/wine-prefix.
#   Linux without a display: starts it on a private Xvfb display, saves a
#     screenshot of that screen, closes it and says what happened.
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
