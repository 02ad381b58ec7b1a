#!/usr/bin/env bash
# Soak: many hotkey presses in a row against one resident program, each
# waited for until its file is there (then removed, so the folder stays
# small); counts the files and samples the program's VmRSS as it goes, to
# show that nothing leaks and no press is lost. Not part of the tests.
#
# Usage: bench/soak.sh linux [PRESSES]   the native vistrel (default 10000)
#        bench/soak.sh wine [PRESSES]    Vistrel.exe under Wine (default 3000)
#        (after building: cmake --build --preset native --target vistrel, or
#         the windows preset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-linux}

# soak PID FOLDER PRESSES: presses Ctrl+F1 through XTest, waits for each
# file, prints VmRSS every tenth of the run.
soak() { /usr/bin/python3 "$root/bench/soak_driver.py" "$@"; }

case "$kind" in
  linux)
    build="$root/build/native"
    [ -x "$build/vistrel" ] || { echo "build first: $build/vistrel is missing" >&2; exit 1; }
    export VISTREL_ROOT=$root VISTREL_BIN="$build/vistrel"
    source "$root/tests/x11_e2e/lib.sh"
    x11_setup 1024x768x24
    x11_mount_tmpfs "$X11_WORK/pictures" 64m
    x11_start_vistrel --dir "$X11_WORK/pictures"
    soak "$VISTREL_PID" "$X11_WORK/pictures" "${2:-10000}"
    ;;
  wine)
    exe="$root/build/windows/Vistrel.exe"
    [ -f "$exe" ] || { echo "build first: cmake --build --preset windows" >&2; exit 1; }
    source "$root/scripts/wine-env.sh"
    trap vistrel_env_stop EXIT
    vistrel_start_xvfb 24
    vistrel_new_prefix
    vistrel_configure_prefix 96
    app="$VISTREL_PREFIX_DIR/app"
    mkdir -p "$app"
    cp "$exe" "$app/"
    (cd "$app" && exec wine explorer /desktop=soak,1024x768 Vistrel.exe >/dev/null 2>&1) &
    for i in $(seq 1 100); do
      pid=$(pgrep -n -f 'Vistrel\.exe$' || true)
      [ -n "$pid" ] && xdotool search --name '^Form1$' >/dev/null 2>&1 && break
      sleep 0.2
    done
    [ -n "$pid" ] || { echo "Vistrel.exe did not start" >&2; exit 1; }
    sleep 2
    soak "$pid" "$app" "${2:-3000}"
    ;;
  *) echo "usage: bench/soak.sh linux|wine [PRESSES]" >&2; exit 2 ;;
esac
