# shellcheck shell=bash
# Shared steps of the end-to-end tests of Vistrel.exe. A test sources this,
# calls e2e_setup, and ends with e2e_finish. Everything started here is
# stopped on exit, failed or not.
#
# Needs: VISTREL_ROOT (the source tree), VISTREL_EXE and VISTREL_PROBE (built
# programs), VISTREL_TEMPLATE_PREFIX (a booted Wine prefix to copy; without
# it a fresh one is booted, which is slower).

source "$VISTREL_ROOT/scripts/wine-env.sh"

E2E_FAILURES=0
E2E_WORK=
VISTREL_PID=
VISTREL_WINDOW=
E2E_BOX=

# e2e_setup DEPTH DPI: a private Xvfb at DEPTH bits and a copy of the
# template prefix set to DPI, with Vistrel.exe and the probe in a work folder.
e2e_setup() {
  local depth=$1 dpi=$2
  trap e2e_cleanup EXIT
  vistrel_start_xvfb "$depth"
  vistrel_new_prefix "${VISTREL_TEMPLATE_PREFIX:-}"
  vistrel_configure_prefix "$dpi"
  # Wine draws its caption buttons and dialogs with its own fonts, which
  # Debian ships apart; the prefix gets them when they are installed.
  if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  E2E_WORK="$VISTREL_PREFIX_DIR/work"
  mkdir -p "$E2E_WORK"
  cp "$VISTREL_EXE" "$E2E_WORK/Vistrel.exe"
  cp "$VISTREL_PROBE" "$E2E_WORK/probe.exe"
  echo "-- display $DISPLAY, depth $depth, $dpi DPI"
}

e2e_cleanup() {
  if [ -n "$VISTREL_PID" ] && kill -0 "$VISTREL_PID" 2>/dev/null; then
    kill "$VISTREL_PID" 2>/dev/null || true
    wait "$VISTREL_PID" 2>/dev/null || true
  fi
  vistrel_env_stop
}

# e2e_probe COMMAND ARGS...: runs the probe inside the test's Wine prefix.
e2e_probe() {
  wine "$E2E_WORK/probe.exe" "$@" 2>/dev/null
}

# e2e_start_vistrel [FOLDER]: starts FOLDER/Vistrel.exe (the work folder's by
# default; its captures land beside it, as BMP files unless VISTREL_FORMAT
# says png) and waits for its main window; VISTREL_WINDOW is then that
# window's handle.
e2e_start_vistrel() {
  (cd "${1:-$E2E_WORK}" && exec wine Vistrel.exe --format "${VISTREL_FORMAT:-bmp}" >/dev/null 2>&1) &
  VISTREL_PID=$!
  e2e_await_main_window
}

# Waits for the main window of a Vistrel.exe that has been started;
# VISTREL_WINDOW is then its handle. Without it the test cannot go on.
e2e_await_main_window() {
  VISTREL_WINDOW=$(e2e_probe wait-window TForm1 Form1 60000) || {
    echo "FAIL: the main window did not appear"
    exit 1
  }
}

# The combination the main window's hotkey field shows, as the probe prints
# it: modifier flags and virtual key in hexadecimal (0270 is Ctrl+F1).
e2e_field_value() { e2e_probe hotkey-field-value "$VISTREL_WINDOW"; }

# Message boxes up on the display, Vistrel's or any other program's.
e2e_boxes() { e2e_probe count-windows '#32770'; }
e2e_no_box() { [ "$(e2e_boxes)" == 0 ]; }

# e2e_read_box WHAT: waits for Vistrel's message box and checks that it is
# the only box up and is captioned Vistrel; E2E_BOX is then what the probe
# reads of it (caption=..., then a line a control). Not in a $(...)
# subshell, where a failed check would not be counted.
e2e_read_box() {
  local what=$1
  e2e_wait_for "$what: the box is shown" e2e_probe dialog-text Vistrel
  E2E_BOX=$(e2e_probe dialog-text Vistrel)
  e2e_check "$what: one box" "1" "$(e2e_boxes)"
  e2e_check "$what: its caption" "caption=Vistrel" "$(grep '^caption=' <<<"$E2E_BOX")"
}

# Waits for Vistrel to end; VISTREL_EXIT_CODE is then its exit code. (Not in
# a $(...) subshell: only this shell can wait for its child.)
e2e_wait_exit() {
  VISTREL_EXIT_CODE=0
  wait "$VISTREL_PID" || VISTREL_EXIT_CODE=$?
  VISTREL_PID=
}

# e2e_check WHAT EXPECTED ACTUAL
e2e_check() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" == "$actual" ]; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    echo "  expected: $expected"
    echo "  actual:   $actual"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

# How long a wait for a state may last before the test gives up. Generous:
# on a loaded machine a Wine program can take many times its usual start,
# and a wait that passes returns as soon as the state is there.
E2E_PATIENCE=${E2E_PATIENCE:-120}

# e2e_await WHAT EXPECTED COMMAND...: runs the command until it prints
# EXPECTED (input from xdotool reaches the program a little later), then
# checks the last output; gives up after E2E_PATIENCE seconds.
e2e_await() {
  local what=$1 expected=$2 actual deadline=$((SECONDS + E2E_PATIENCE))
  shift 2
  while :; do
    actual=$("$@" || true)
    [ "$actual" == "$expected" ] && break
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
  done
  e2e_check "$what" "$expected" "$actual"
}

# e2e_wait_for WHAT COMMAND...: runs the command until it succeeds; fails
# the test after E2E_PATIENCE seconds.
e2e_wait_for() {
  local what=$1 deadline=$((SECONDS + E2E_PATIENCE))
  shift
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.25
  done
  echo "FAIL: timed out waiting until $what"
  exit 1
}

# The centre of a descendant's client area on the screen, as "X Y".
e2e_center_of() {
  local rect
  rect=$(e2e_probe child-on-screen "$VISTREL_WINDOW" "$1")
  IFS=, read -r left top right bottom <<<"$rect"
  echo "$(((left + right) / 2)) $(((top + bottom) / 2))"
}

# e2e_click_child CLASS: a left click in the middle of that control.
e2e_click_child() {
  local x y
  read -r x y <<<"$(e2e_center_of "$1")"
  xdotool mousemove "$x" "$y" click 1
}

e2e_finish() {
  if [ "$E2E_FAILURES" -gt 0 ]; then
    echo "$E2E_FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
