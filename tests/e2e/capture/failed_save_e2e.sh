#!/usr/bin/env bash
# Saving into a folder that cannot take the file: Vistrel.exe runs from a
# read-only folder, then from a nearly full one. Each press shows one error
# box with the system's text, the program goes on, and no file (whole,
# partial or temporary) is left in the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"

e2e_setup 24 96
mounted=()
cleanup() {
  local status=$?
  # Wine's processes run from the mounted folders: end them and unmount
  # before the prefix and its folders are removed.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  e2e_cleanup
  exit "$status"
}
trap cleanup EXIT

# run_from FOLDER: Vistrel.exe copied into FOLDER, started from there, in front.
run_from() {
  app=$1
  e2e_start_vistrel "$app"
  e2e_probe foreground "$VISTREL_WINDOW" || true
  sleep 0.5
}

# expect_error_box TEXT_PATTERN: one press, one box with that text; OK closes it.
expect_error_box() {
  local pattern=$1 box
  xdotool key ctrl+F1
  e2e_wait_for "the error box is shown" e2e_probe dialog-text Vistrel
  box=$(e2e_probe dialog-text Vistrel)
  echo "$box"
  grep -qx "caption=Vistrel" <<<"$box" || fail "error box caption is not the title"
  grep -qE "^Static=${pattern}\$" <<<"$box" || fail "error box text does not match $pattern"
  [ "$(grep -c '^Button=' <<<"$box")" -eq 1 ] || fail "the error box has not one button"
  xdotool key Return
  e2e_wait_for "the error box has closed" not e2e_probe dialog-text Vistrel
}

no_capture_left() {
  local left
  left=$(ls -A "$app" | grep -v '^Vistrel.exe$' || true)
  [ -z "$left" ] || fail "files left beside the exe: $left"
}

# mount_folder DIR SIZE: a tmpfs of that size holding a copy of Vistrel.exe.
mount_folder() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1"
  mounted+=("$1")
  cp "$VISTREL_EXE" "$1/Vistrel.exe"
}

echo "-- read-only folder"
mount_folder "$E2E_WORK/readonly" 16m
mount -o remount,ro "$E2E_WORK/readonly"
run_from "$E2E_WORK/readonly"
name='Z:\\.*\\readonly\\Vistrel[0-9]+\.bmp'
expect_error_box "ファイル $name を作成できません\."
# The loop goes on: the next press is handled the same way.
expect_error_box "ファイル $name を作成できません\."
no_capture_left
wineserver -k
wineserver -w

echo "-- nearly full folder"
mount_folder "$E2E_WORK/full" "$(( ($(stat -c %s "$VISTREL_EXE") + 4095) / 4096 * 4 + 64 ))k"
run_from "$E2E_WORK/full"
expect_error_box 'ストリームへの書き込みエラー\.'
no_capture_left

echo "PASS: failed saves"
