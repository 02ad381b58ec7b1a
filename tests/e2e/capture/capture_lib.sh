# shellcheck shell=bash
# Helpers of the end-to-end capture checks. Needs scripts/wine-env.sh sourced.

fail() { echo "FAIL: $*" >&2; exit 1; }

# probe ARGS...: runs the capture probe inside the Wine desktop.
probe() { wine "$probe" "$@" 2>/dev/null; }

not() { ! "$@"; }

# wait_until WHAT COMMAND...: retries for up to 20 s.
wait_until() {
  local what=$1 i
  shift
  for i in $(seq 1 80); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.25
  done
  fail "timed out waiting until $what"
}

# capture_start DEPTH EXE PROBE_EXE: a display of that depth, a fresh prefix,
# Vistrel.exe copied to its own folder (its captures land there) and running.
capture_start() {
  local depth=$1
  vistrel_start_xvfb "$depth"
  vistrel_new_prefix "$VISTREL_TEMPLATE_PREFIX"
  work="$VISTREL_PREFIX_DIR/work"
  app="$work/app"
  mkdir -p "$app"
  cp "$2" "$app/Vistrel.exe"
  probe="$work/capture_probe.exe"
  cp "$3" "$probe"
  (cd "$app" && exec wine Vistrel.exe >"$work/vistrel.log" 2>&1) &
  vistrel_pid=$!
  wait_until "Vistrel's window is up" probe window-rect Form1
}

capture_cleanup() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -n "${work:-}" ]; then
    echo "--- left in $work: $(ls "$work" "$app" 2>/dev/null | tr '\n' ' ')" >&2
    if [ -n "${VISTREL_E2E_KEEP:-}" ]; then cp -r "$work" "$VISTREL_E2E_KEEP"; fi
  fi
  vistrel_env_stop
  exit "$status"
}

captures() { ls -1 "$app"/*.bmp 2>/dev/null || true; }

# capture_with_hotkey SCREENSHOT: takes an independent screenshot, presses
# Ctrl+F1, waits for the one new capture file and prints its path. The
# screenshot is taken twice before the press and must not change, so the
# screen is still when the capture is taken (afterwards it may change: the
# main window shows the new picture).
capture_with_hotkey() {
  local shot=$1 before after new i
  before=$(captures)
  import -window root "$shot.earlier.png"
  sleep 0.3
  import -window root "$shot"
  cmp -s <(/usr/bin/convert "$shot.earlier.png" rgb:-) <(/usr/bin/convert "$shot" rgb:-) \
    || fail "the screen is not still"
  xdotool key ctrl+F1
  for i in $(seq 1 80); do
    after=$(captures)
    new=$(comm -13 <(echo "$before") <(echo "$after"))
    [ -n "$new" ] && break
    sleep 0.25
  done
  [ -n "$new" ] || fail "no capture file appeared"
  [ "$(echo "$new" | wc -l)" -eq 1 ] || fail "more than one capture file: $new"
  echo "$new"
}
