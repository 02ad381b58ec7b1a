#!/usr/bin/env bash
# A capture folder whose Windows path is longer than 260 characters:
# Vistrel.exe copied there and started from there reads its own whole path
# (its title is still "Vistrel") and saves a press beside itself, with the
# pixels of an independent screenshot and no temporary file left.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"
compare="/usr/bin/python3 $here/compare_capture.py"

e2e_setup 24 96
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
app=$E2E_WORK
while [ "$(windows_path "$app" | wc -m)" -le 300 ]; do
  app="$app/a-folder-with-a-long-name-to-pass-the-old-limit-of-260-characters"
done
mkdir -p "$app"
cp "$VISTREL_EXE" "$app/Vistrel.exe"
echo "-- folder of $(windows_path "$app" | tr -d '\n' | wc -m) characters: $(windows_path "$app")"

e2e_start_vistrel "$app"
e2e_probe find-window TApplication Vistrel >/dev/null || fail "no application window titled Vistrel"
e2e_probe foreground "$VISTREL_WINDOW" || true
xdotool mousemove 1020 760
sleep 0.5
mapfile -t rects < <(e2e_probe capture-rects)
file=$(capture_with_hotkey "$E2E_WORK/long.png")
echo "-- saved $(basename "$file")"
[[ "$(basename "$file")" =~ ^Vistrel[0-9]+\.bmp$ ]] || fail "unexpected capture name $file"
$compare "$file" "$E2E_WORK/long.png" 24 "${rects[@]}" || fail "the capture differs from the screen"
left=$(ls -A "$app" | grep -v -e '^Vistrel.exe$' -e '^Vistrel[0-9]*\.bmp$' || true)
[ -z "$left" ] || fail "files left beside the exe: $left"

echo "PASS: capture folder past 260 characters"
