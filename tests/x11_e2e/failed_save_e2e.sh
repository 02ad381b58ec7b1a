#!/usr/bin/env bash
# Capture folders that cannot take the file, as tmpfs mounts (root can write
# into any folder whose mode forbids it, so a mode proves nothing):
#   read-only     "ファイル DIR/vistrelTICK.bmp を作成できません."
#   nearly full   "ストリームへの書き込みエラー."
# Each press shows one error box with that text, the next press another, and
# nothing (whole, partial or temporary file) is left in the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 1024x768x24

# expect_box PATTERN: one press, one box whose whole text matches PATTERN.
expect_box() {
  local text
  xdotool key ctrl+F1
  text=$(x11_error_box)
  echo "error box: $text"
  grep -qxE "$1" <<<"$text" || fail "the error box says \"$text\", not /$1/"
  x11_close_error_box
}

# case_of FOLDER SIZE MOUNT_OPTION PATTERN
case_of() {
  local folder=$1 left
  x11_mount_tmpfs "$folder" "$2" "$3"
  x11_start_vistrel --dir "$folder"
  x11_activate "$VISTREL_WINDOW"
  expect_box "$4"
  expect_box "$4"
  left=$(ls -A "$folder")
  [ -z "$left" ] || fail "files left in $folder: $left"
  x11_close_vistrel
  [ "$VISTREL_EXIT_CODE" -eq 0 ] || fail "exit code $VISTREL_EXIT_CODE"
}

echo "-- read-only folder"
case_of "$X11_WORK/readonly" 1m ro "ファイル $X11_WORK/readonly/vistrel[0-9]+\.bmp を作成できません\."

echo "-- nearly full folder (the main window's picture takes more than 64 KiB)"
case_of "$X11_WORK/full" 64k rw "ストリームへの書き込みエラー\."

echo "PASS: failed saves"
