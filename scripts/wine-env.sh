# shellcheck shell=bash
# Private Xvfb displays and Wine prefixes for running Vistrel and its tests.
# Source this file; every function cleans up what it started via vistrel_env_stop.

# A display number no X server uses yet.
vistrel_free_display() {
  local n
  for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then echo "$n"; return 0; fi
  done
  return 1
}

# vistrel_start_xvfb DEPTH [WIDTHxHEIGHT] -> exports DISPLAY, sets
# VISTREL_XVFB_PID; the screen is 1024x768 unless a size is given.
vistrel_start_xvfb() {
  local depth="${1:-24}" size="${2:-1024x768}" n
  n=$(vistrel_free_display) || { echo "no free X display" >&2; return 1; }
  Xvfb ":$n" -screen 0 "${size}x${depth}" -nolisten tcp >/dev/null 2>&1 &
  VISTREL_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${n}" ] && return 0
    sleep 0.1
  done
  echo "Xvfb :$n did not start" >&2
  return 1
}

# Registry settings every prefix gets: all programs inside one virtual
# desktop (global hotkeys and xdotool input only reach programs there), and
# a fixed DPI.
vistrel_configure_prefix() {
  local dpi="${1:-96}" reg
  reg=$(mktemp --suffix=.reg)
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\r\n"LogPixels"=dword:%08x\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n' "$dpi" "$dpi" >"$reg"
  wine regedit /S "$reg" >/dev/null 2>&1
  rm -f "$reg"
  wineserver -w
}

# vistrel_new_prefix [TEMPLATE] -> exports WINEPREFIX (a fresh prefix, or a
# copy of TEMPLATE, which is much faster than booting a new one).
vistrel_new_prefix() {
  local template="${1:-}"
  VISTREL_PREFIX_DIR=$(mktemp -d /tmp/vistrel-wine.XXXXXX)
  export WINEPREFIX="$VISTREL_PREFIX_DIR/prefix"
  export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -n "$template" ]; then
    cp -a "$template" "$WINEPREFIX"
  else
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}

vistrel_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${VISTREL_XVFB_PID:-}" ]; then
    kill "$VISTREL_XVFB_PID" 2>/dev/null || true
    wait "$VISTREL_XVFB_PID" 2>/dev/null || true
    VISTREL_XVFB_PID=
  fi
  if [ -n "${VISTREL_PREFIX_DIR:-}" ]; then rm -rf "$VISTREL_PREFIX_DIR"; VISTREL_PREFIX_DIR=; fi
}
