#!/usr/bin/env bash
# Saving into a folder that cannot take the file: Vistrel.exe runs from a
# read-only folder, then from a nearly full one. Each press shows one error
# box with the system's text, the program goes on, and no file (whole,
# partial or temporary) is left in the folder.
#
# Usage: failed_save_e2e.sh VISTREL_EXE CAPTURE_PROBE_EXE
set -euo pipefail
exe=$1 probe_exe=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$VISTREL_ROOT/scripts/wine-env.sh"
source "$here/capture_lib.sh"

mounted=()
cleanup() {
  local status=$?
  # Wine's processes run from the mounted folders: end them, unmount, then
  # remove the prefix with the folders.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  vistrel_env_stop
  exit "$status"
}
trap cleanup EXIT

vistrel_start_xvfb 24
vistrel_new_prefix "$VISTREL_TEMPLATE_PREFIX"
work="$VISTREL_PREFIX_DIR/work"
mkdir -p "$work"
probe="$work/capture_probe.exe"
cp "$probe_exe" "$probe"

# run_from FOLDER: starts the folder's Vistrel.exe and waits for its window.
run_from() {
  app=$1
  (cd "$app" && exec wine Vistrel.exe >"$work/vistrel.log" 2>&1) &
  wait_until "Vistrel's window is up" probe window-rect Form1
  wait_until "Vistrel holds Ctrl+F1" probe foreground Form1
  sleep 0.5
}

# expect_error_box TEXT_PATTERN: one press, one box with that text; OK closes it.
expect_error_box() {
  local pattern=$1 box
  xdotool key ctrl+F1
  wait_until "the error box is shown" probe dialog-text Vistrel
  box=$(probe dialog-text Vistrel | tr -d '\r')
  echo "$box"
  grep -qx "caption=Vistrel" <<<"$box" || fail "error box caption is not the title"
  grep -qE "^Static=${pattern}\$" <<<"$box" || fail "error box text does not match $pattern"
  xdotool key Return
  wait_until "the error box has closed" not probe dialog-text Vistrel
}

no_capture_left() {
  local left
  left=$(ls -A "$app" | grep -v '^Vistrel.exe$' || true)
  [ -z "$left" ] || fail "files left beside the exe: $left"
}

echo "-- read-only folder"
readonly_dir="$work/readonly"
mkdir -p "$readonly_dir"
mount -t tmpfs -o size=16m tmpfs "$readonly_dir"
mounted+=("$readonly_dir")
cp "$exe" "$readonly_dir/Vistrel.exe"
mount -o remount,ro "$readonly_dir"
run_from "$readonly_dir"
expect_error_box 'ファイル Z:\\.*\\readonly\\Vistrel[0-9]+\.bmp を作成できません\.'
# The loop goes on: the next press is handled the same way.
expect_error_box 'ファイル Z:\\.*\\readonly\\Vistrel[0-9]+\.bmp を作成できません\.'
no_capture_left
wineserver -k
wineserver -w

echo "-- nearly full folder"
full_dir="$work/full"
mkdir -p "$full_dir"
size_kb=$(( ($(stat -c %s "$exe") + 4095) / 4096 * 4 + 64 ))
mount -t tmpfs -o "size=${size_kb}k" tmpfs "$full_dir"
mounted+=("$full_dir")
cp "$exe" "$full_dir/Vistrel.exe"
run_from "$full_dir"
expect_error_box 'ストリームへの書き込みエラー\.'
no_capture_left

echo "PASS: failed saves"
