# shellcheck shell=bash
# Two monitors for Wine on one wide Xvfb screen, in Wine's managed mode (no
# virtual desktop, openbox managing the windows, as on a real X session).
#
# Wine 8 reads the monitors from RandR unless the prefix says UseXRandR=N;
# then it asks Xinerama, and a stand-in libXinerama.so.1 (xinerama_heads.c)
# on the Wine programs' library path reports the heads below. Wine makes the
# first head the primary monitor at (0, 0) and puts the virtual screen's
# top-left at the X screen's: with heads that reach the X screen's left and
# top edges, Windows coordinates are X coordinates less the first head's
# origin.
source "$(dirname "${BASH_SOURCE[0]}")/capture_lib.sh"

# The X screen and its heads as X sees them: a 1920x1080 primary on the
# right and a 1280x1024 monitor on its left, 56 pixels lower. The strip
# above the left monitor (X rows 0..55 of columns 0..1279) no monitor shows.
MONITORS_SCREEN=3200x1080
MONITORS_HEADS="1280,0,1920,1080 0,56,1280,1024"
# Windows coordinates + this offset = X screen coordinates.
MONITORS_OFFSET_X=1280
MONITORS_OFFSET_Y=0
MONITORS_OPENBOX_PID=

# Every Wine program of the test (and the desktop process the first one
# starts) sees the stand-in; the other tools (xdotool, import) keep the real
# library.
wine() {
  LD_LIBRARY_PATH="$MONITORS_LIB${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    VISTREL_XINERAMA_HEADS_FILE="$MONITORS_LIB/heads" command wine "$@"
}

# monitors_plug HEADS: the heads the stand-in reports from now on (a monitor
# plugged in or removed), read by Wine when the display settings are applied
# again, as a display settings panel does. The first head becomes the
# primary monitor, so the offset follows its origin.
monitors_plug() {
  MONITORS_HEADS=$1
  IFS=, read -r MONITORS_OFFSET_X MONITORS_OFFSET_Y _ <<<"$MONITORS_HEADS"
  echo "$MONITORS_HEADS" >"$MONITORS_LIB/heads"
  e2e_probe display-reset || fail "the display settings were not applied again"
}

# What Wine reports: the virtual screen and the monitors, on one line.
monitors_seen() { e2e_probe monitors | tr '\n' ' ' | sed 's/ $//'; }

# monitors_setup: the private wide Xvfb at 24 bits with openbox, the stand-in
# library built, and a copy of the template prefix without a virtual
# desktop, reading monitors from Xinerama, at 96 DPI; Vistrel.exe and the
# probe in the work folder (app).
monitors_setup() {
  local reg
  trap monitors_cleanup EXIT
  # Stopped from outside (a test runner's timeout): clean up all the same.
  trap 'exit 143' TERM INT
  vistrel_new_prefix "${VISTREL_TEMPLATE_PREFIX:-}"
  vistrel_start_xvfb 24 "$MONITORS_SCREEN"
  # openbox keeps its log and sessions in the test's folder, not the caller's.
  # One that ends before it manages the screen is started again; its output
  # tells why when none does.
  mkdir -p "$VISTREL_PREFIX_DIR/home"
  local attempt i managed=
  for attempt in 1 2 3; do
    HOME="$VISTREL_PREFIX_DIR/home" XDG_CONFIG_HOME="$VISTREL_PREFIX_DIR/home/.config" \
      XDG_CACHE_HOME="$VISTREL_PREFIX_DIR/home/.cache" openbox >>"$VISTREL_PREFIX_DIR/openbox.log" 2>&1 &
    MONITORS_OPENBOX_PID=$!
    for i in $(seq 1 80); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        managed=yes
        break 2
      fi
      kill -0 "$MONITORS_OPENBOX_PID" 2>/dev/null || break
      sleep 0.25
    done
    kill "$MONITORS_OPENBOX_PID" 2>/dev/null || true
    wait "$MONITORS_OPENBOX_PID" 2>/dev/null || true
  done
  [ -n "$managed" ] || fail "openbox does not manage the screen: $(tail -n 5 "$VISTREL_PREFIX_DIR/openbox.log")"
  MONITORS_LIB="$VISTREL_PREFIX_DIR/lib"
  mkdir -p "$MONITORS_LIB"
  gcc -shared -fPIC -o "$MONITORS_LIB/libXinerama.so.1" "$(dirname "${BASH_SOURCE[0]}")/xinerama_heads.c" \
    || fail "the stand-in Xinerama library did not build"
  echo "$MONITORS_HEADS" >"$MONITORS_LIB/heads"
  # Read when the Wine session starts: the one regedit starts is ended first.
  reg=$(mktemp --suffix=.reg)
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"=-\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"UseXRandR"="N"\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:00000060\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n' >"$reg"
  wine regedit /S "$reg" >/dev/null 2>&1
  rm -f "$reg"
  wineserver -w
  if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  E2E_WORK="$VISTREL_PREFIX_DIR/work"
  app=$E2E_WORK
  mkdir -p "$E2E_WORK"
  cp "$VISTREL_EXE" "$E2E_WORK/Vistrel.exe"
  cp "$VISTREL_PROBE" "$E2E_WORK/probe.exe"
  echo "-- display $DISPLAY, screen $MONITORS_SCREEN, heads $MONITORS_HEADS, managed mode"
}

monitors_cleanup() {
  local status=$?
  if [ -n "$VISTREL_PID" ] && kill -0 "$VISTREL_PID" 2>/dev/null; then
    kill "$VISTREL_PID" 2>/dev/null || true
    wait "$VISTREL_PID" 2>/dev/null || true
  fi
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$MONITORS_OPENBOX_PID" ]; then
    kill "$MONITORS_OPENBOX_PID" 2>/dev/null || true
    wait "$MONITORS_OPENBOX_PID" 2>/dev/null || true
  fi
  vistrel_env_stop
  exit "$status"
}
