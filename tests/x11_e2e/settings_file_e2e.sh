#!/usr/bin/env bash
# The settings file that keeps the chosen hotkey
# (${XDG_CONFIG_HOME:-$HOME/.config}/vistrel/vistrel.conf) read and written
# only as a small regular file, under openbox:
#   named pipe      at start: the window opens, one warning, Ctrl+F1; "変更"
#                   then replaces the pipe with the file and the program
#                   goes on; a pipe swapped in while it runs: the same
#   symbolic link   not followed at start (one warning, Ctrl+F1, not the
#                   combination of the file it points to); "変更" puts the
#                   file in the link's place, the file pointed to untouched
#   huge file       100 MB, sparse, whose first line keeps a combination:
#                   refused by its size (one warning), Ctrl+F1
#   read-only folder, XDG_CONFIG_HOME a regular file, a full disk
#                   "変更" keeps nothing and says so once per run; the
#                   combination chosen works for that run, no file is left
#                   behind, and the next start has what was kept before
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
settings_folder="$HOME/.config/vistrel"
settings="$settings_folder/vistrel.conf"
log="$X11_WORK/vistrel.log"
ignored="vistrel: warning: the kept hotkey is ignored: $settings"
kept_f4=$'[hotkey]\ncombination=Ctrl + Shift + F4'

# start: the program with an empty log, the window shown.
start() {
  : >"$log"
  x11_start_vistrel --dir "$folder"
}
# warned TEXT: the log holds that one warning line, once, and no other.
warned() {
  local got
  got=$(grep 'warning' "$log" || true)
  [ "$got" = "$1" ] || fail "the warnings are \"$got\", not \"$1\""
}
held() { not $GRAB check "$1" || fail "$1 is not held"; }
not_held() { $GRAB check "$1" || fail "$1 is held"; }
# kept COMBINATION: the file is a regular file that keeps it.
kept() {
  [ -f "$settings" ] && [ ! -L "$settings" ] || fail "$settings is no regular file: $(ls -l "$settings")"
  [ "$(cat "$settings")" = $'[hotkey]\ncombination='"$1" ] || fail "not kept: $(cat "$settings")"
}
# alive KEYS: the program still answers, with a capture on KEYS.
alive() { x11_capture_with "$1" "$folder" "$X11_WORK/shot.png" >/dev/null; }

echo "-- a named pipe at start: the window opens, one warning, Ctrl+F1"
mkdir -p "$settings_folder"
mkfifo "$settings"
start
warned "$ignored: a named pipe, not a regular file"
held ctrl+F1
change_hotkey ctrl+shift+F2
alive ctrl+shift+F2
kept "Ctrl + Shift + F2"
x11_close_vistrel

echo "-- a named pipe swapped in while it runs: \"変更\" replaces it"
start
warned ""
held ctrl+shift+F2
rm "$settings"
mkfifo "$settings"
change_hotkey ctrl+shift+F3
alive ctrl+shift+F3
kept "Ctrl + Shift + F3"
x11_close_vistrel

echo "-- a symbolic link: not followed, and replaced by \"変更\""
target="$X11_WORK/elsewhere.conf"
echo "$kept_f4" >"$target"
cp "$target" "$X11_WORK/elsewhere.before"
rm "$settings"
ln -s "$target" "$settings"
start
held ctrl+F1
not_held ctrl+shift+F4
warned "$ignored: a symbolic link, not a regular file"
change_hotkey ctrl+shift+F2
alive ctrl+shift+F2
kept "Ctrl + Shift + F2"
cmp "$target" "$X11_WORK/elsewhere.before" || fail "the file the link pointed to was changed"
x11_close_vistrel

echo "-- a 100 MB sparse file: refused by its size"
rm "$settings"
echo "$kept_f4" >"$settings"
truncate -s 100M "$settings"
start
held ctrl+F1
not_held ctrl+shift+F4
warned "$ignored: larger than 65536 bytes"
x11_close_vistrel
[ "$(stat -c %s "$settings")" -eq $((100 * 1024 * 1024)) ] || fail "the huge file was changed"

# not_kept_case WHAT PATH_AND_REASON: with a settings folder that cannot take
# the file, "変更" twice: one warning, each combination works for the run.
not_kept_case() {
  start
  warned ""
  change_hotkey ctrl+shift+F2
  warned "vistrel: warning: the hotkey Ctrl + Shift + F2 is not kept for the next run: $1"
  alive ctrl+shift+F2
  change_hotkey ctrl+shift+F3
  warned "vistrel: warning: the hotkey Ctrl + Shift + F2 is not kept for the next run: $1"
  alive ctrl+shift+F3
  x11_close_vistrel
}

echo "-- a read-only settings folder: not kept, said once; the next start has the kept one"
rm "$settings"
x11_mount_tmpfs "$settings_folder" 1m
echo "$kept_f4" >"$settings"
mount -o remount,ro "$settings_folder"
not_kept_case "$settings: Read-only file system"
[ "$(ls -A "$settings_folder")" = vistrel.conf ] || fail "left in the folder: $(ls -A "$settings_folder")"
start
held ctrl+shift+F4
x11_close_vistrel

echo "-- XDG_CONFIG_HOME a regular file: not kept, said once"
echo "not a folder" >"$X11_WORK/config-file"
export XDG_CONFIG_HOME="$X11_WORK/config-file"
not_kept_case "$XDG_CONFIG_HOME/vistrel: Not a directory"
[ "$(cat "$XDG_CONFIG_HOME")" = "not a folder" ] || fail "XDG_CONFIG_HOME's file was changed"

echo "-- a full disk: not kept, said once, nothing left behind"
export XDG_CONFIG_HOME="$X11_WORK/full"
x11_mount_tmpfs "$XDG_CONFIG_HOME" 4k
mkdir "$XDG_CONFIG_HOME/vistrel"
dd if=/dev/zero of="$XDG_CONFIG_HOME/vistrel/filler" bs=4k count=2 2>/dev/null || true
not_kept_case "$XDG_CONFIG_HOME/vistrel/vistrel.conf: No space left on device"
[ "$(ls -A "$XDG_CONFIG_HOME/vistrel")" = filler ] || fail "left in the folder: $(ls -A "$XDG_CONFIG_HOME/vistrel")"
unset XDG_CONFIG_HOME

echo "PASS: the settings file is read and written only as a small regular file"
