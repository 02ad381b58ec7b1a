# shellcheck shell=bash
# Shared steps of the tests on a headless KWin (5.27, Wayland). A test
# sources this and calls `kwin_session "$@"` first: the script then runs
# again inside a D-Bus session of its own (dbus-run-session) with a private
# HOME and XDG folders, so neither KWin nor kglobalaccel (inside KWin) reads
# or writes the caller's settings. kwin_setup starts KWin there; everything
# started through these steps is stopped on exit, failed or not, and the work
# folder is removed.
#
# Needs: VISTREL_KWIN_FAKE_INPUT and VISTREL_KWIN_SCREENSHOT (the helpers
# built beside this file). VISTREL_E2E_KEEP=1 keeps the work folder of a
# failed test.

KWIN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3
KWIN_DBUS="$PY $KWIN_HERE/kwin_dbus.py"
KWIN_SOCKET=vistrel-kwin
KWIN_PIDS=()
# Mounts to undo at the end, once the programs are stopped.
KWIN_MOUNTS=()
KWIN_WIDTH=${KWIN_WIDTH:-1280}
KWIN_HEIGHT=${KWIN_HEIGHT:-800}

fail() { echo "FAIL: $*" >&2; exit 1; }

# kwin_session ARGS...: the first call makes the work folder and runs this
# script again, with the same arguments, inside its own session bus; the
# second (inside) returns and the test goes on.
kwin_session() {
  if [ -n "${KWIN_WORK:-}" ]; then return 0; fi
  KWIN_WORK=$(mktemp -d /tmp/vistrel-kwin.XXXXXX)
  export KWIN_WORK
  export HOME=$KWIN_WORK/home XDG_CONFIG_HOME=$KWIN_WORK/config XDG_DATA_HOME=$KWIN_WORK/data \
    XDG_CACHE_HOME=$KWIN_WORK/cache XDG_RUNTIME_DIR=$KWIN_WORK/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Nothing of the caller's desktop may be reached from inside.
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
  # GTK would start the accessibility bus, a D-Bus daemon of its own.
  export NO_AT_BRIDGE=1
  local status=0
  dbus-run-session -- bash "$0" "$@" || status=$?
  if [ "$status" -ne 0 ] && [ -n "${VISTREL_E2E_KEEP:-}" ]; then
    echo "-- kept $KWIN_WORK" >&2
  else
    rm -rf "$KWIN_WORK"
  fi
  exit "$status"
}

# kwin_desktop_file NAME EXECUTABLE KEY=VALUE...: a .desktop file naming the
# executable, which is how KWin decides what a program may use: it reads
# /proc/PID/exe of a client and takes the first .desktop file whose Exec is
# that file.
kwin_desktop_file() {
  local name=$1 executable=$2
  shift 2
  {
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\n' "$name" "$executable"
    printf '%s\n' "$@"
  } >"$XDG_DATA_HOME/applications/$name.desktop"
}

# kwin_setup: KWin on a virtual 1280 x 800 output, WAYLAND_DISPLAY set to
# it, once it answers on the bus and its screenshot interface is there.
# KWIN_EXTRA_ARGUMENTS (an array) goes to kwin_wayland as well; KWIN_WIDTH
# and KWIN_HEIGHT give another size.
kwin_setup() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "kwin_setup runs inside kwin_session"
  trap kwin_cleanup EXIT
  # Stopped from outside (a test runner's timeout): clean up all the same.
  trap 'exit 143' TERM INT
  kwin_desktop_file vistrel-test-fake-input "$VISTREL_KWIN_FAKE_INPUT" \
    X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
  kwin_desktop_file vistrel-test-screenshot "$VISTREL_KWIN_SCREENSHOT" \
    X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
  # Animations off: a menu fading in would make two pictures of one still
  # screen differ.
  printf '[KDE]\nAnimationDurationFactor=0\n' >"$XDG_CONFIG_HOME/kdeglobals"
  # KWin looks the .desktop files up in the system configuration cache.
  kbuildsycoca5 >"$KWIN_WORK/kbuildsycoca.log" 2>&1 || fail "kbuildsycoca5: $(cat "$KWIN_WORK/kbuildsycoca.log")"
  # /usr/bin/kwin_wayland carries a file capability that this sandbox
  # refuses; a copy has none, and must keep the name, which KWin reads.
  mkdir -p "$KWIN_WORK/bin"
  cp /usr/bin/kwin_wayland "$KWIN_WORK/bin/kwin_wayland"
  "$KWIN_WORK/bin/kwin_wayland" --virtual --width "$KWIN_WIDTH" --height "$KWIN_HEIGHT" --socket "$KWIN_SOCKET" \
    ${KWIN_EXTRA_ARGUMENTS[@]+"${KWIN_EXTRA_ARGUMENTS[@]}"} >"$KWIN_WORK/kwin.log" 2>&1 &
  KWIN_PIDS+=($!)
  export WAYLAND_DISPLAY=$KWIN_SOCKET
  kwin_wait_for "KWin offers ScreenShot2 on the bus" \
    qdbus org.kde.KWin /org/kde/KWin/ScreenShot2 org.freedesktop.DBus.Introspectable.Introspect
  kwin_wait_for "the Wayland socket is there" test -S "$XDG_RUNTIME_DIR/$KWIN_SOCKET"
  echo "-- KWin on $WAYLAND_DISPLAY, work folder $KWIN_WORK"
}

kwin_cleanup() {
  local status=$? i
  if [ "$status" -ne 0 ]; then
    echo "-- KWin's log (scripts' print() as js: lines):" >&2
    tail -n 20 "$KWIN_WORK/kwin.log" >&2 2>/dev/null || true
    echo "-- the programs' output:" >&2
    tail -n 20 "$KWIN_WORK/programs.log" >&2 2>/dev/null || true
  fi
  # Last started first: the programs, then KWin. dbus-run-session ends the
  # bus when this script has ended.
  for ((i = ${#KWIN_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${KWIN_PIDS[i]}" 2>/dev/null || true
    wait "${KWIN_PIDS[i]}" 2>/dev/null || true
  done
  for i in ${KWIN_MOUNTS[@]+"${KWIN_MOUNTS[@]}"}; do
    umount "$i" 2>/dev/null || true
  done
  exit "$status"
}

# kwin_spawn COMMAND...: runs a program in the background until the test
# ends; KWIN_SPAWNED is its pid.
kwin_spawn() {
  "$@" >>"$KWIN_WORK/programs.log" 2>&1 &
  KWIN_SPAWNED=$!
  KWIN_PIDS+=("$KWIN_SPAWNED")
}

# kwin_wait_for WHAT COMMAND...: runs the command until it succeeds; fails
# the test after about 30 seconds.
kwin_wait_for() {
  local what=$1 _
  shift
  for _ in $(seq 1 120); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  fail "timed out waiting until $what"
}

# kwin_input STEP...: keys and the pointer, through fake input.
kwin_input() { "$VISTREL_KWIN_FAKE_INPUT" "$@" || fail "fake input refused: $*"; }

# kwin_screenshot FILE [X Y WIDTH HEIGHT]: the test's own picture of the
# screen (or an area), through ScreenShot2.
kwin_screenshot() { "$VISTREL_KWIN_SCREENSHOT" "$@" || fail "ScreenShot2 refused the test's picture"; }

# kwin_still_screenshot FILE: a picture of the whole screen, taken again
# until two in a row agree (the same pixels give the same PNG bytes), so the
# screen is known to be still.
kwin_still_screenshot() {
  local _
  kwin_screenshot "$1"
  for _ in $(seq 1 40); do
    mv "$1" "$1.earlier.png"
    kwin_screenshot "$1"
    cmp -s "$1" "$1.earlier.png" && return 0
    sleep 0.25
  done
  fail "the screen did not come to rest"
}

# kwin_start_companion BUILD_TREE: the companion script installed from the
# tree by cmake --install (its component alone), a stand-in for Vistrel
# owning org.vistrel.Vistrel that writes each reading as a line of
# KWIN_READINGS, and the script loaded and started through KWin's scripting
# interface, as Vistrel does at start.
kwin_start_companion() {
  cmake --install "$1" --component vistrel_kwin_companion --prefix "$KWIN_WORK/prefix" >/dev/null
  KWIN_COMPANION=$KWIN_WORK/prefix/share/vistrel/kwin/vistrel-companion.js
  [ -f "$KWIN_COMPANION" ] || fail "cmake --install put no script at $KWIN_COMPANION"
  KWIN_READINGS=$KWIN_WORK/readings
  : >"$KWIN_READINGS"
  kwin_spawn "$PY" "$KWIN_HERE/vistrel_stand_in.py" "$KWIN_READINGS"
  kwin_wait_for "the stand-in owns org.vistrel.Vistrel" sh -c 'qdbus | grep -qx " *org.vistrel.Vistrel"'
  $KWIN_DBUS load "$KWIN_COMPANION" vistrel-companion >/dev/null
  kwin_wait_for "the companion is loaded" $KWIN_DBUS loaded vistrel-companion
}

# kwin_activate CAPTION: gives the focus to the window with that caption
# through a KWin script of the test's own, loaded and unloaded again. A
# click would have to know where the window's own content starts below a
# title bar, and one on the title bar's icon opens KWin's window menu.
kwin_activate() {
  local script=$KWIN_WORK/activate.js
  {
    printf 'var caption = %s;\n' "$($PY -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$1")"
    cat <<'SCRIPT'
var all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; i++) {
    if (all[i].caption === caption && !all[i].popupWindow) {
        if (workspace.activeWindow !== undefined)
            workspace.activeWindow = all[i];
        else
            workspace.activeClient = all[i];
    }
}
SCRIPT
  } >"$script"
  $KWIN_DBUS load "$script" vistrel-test-activate >/dev/null
  [ "$($KWIN_DBUS unload vistrel-test-activate)" == true ] || fail "the activating script was not loaded"
}

# kwin_move CAPTION X Y: puts the window with that caption's top left at
# (X, Y), through a KWin script of the test's own.
kwin_move() {
  local script=$KWIN_WORK/move.js
  {
    printf 'var caption = %s, x = %d, y = %d;\n' "$($PY -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$1")" "$2" "$3"
    cat <<'SCRIPT'
var all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < all.length; i++) {
    if (all[i].caption === caption && !all[i].popupWindow) {
        var frame = all[i].frameGeometry;
        all[i].frameGeometry = {x: x, y: y, width: frame.width, height: frame.height};
    }
}
SCRIPT
  } >"$script"
  $KWIN_DBUS load "$script" vistrel-test-move >/dev/null
  [ "$($KWIN_DBUS unload vistrel-test-move)" == true ] || fail "the moving script was not loaded"
}
