#!/usr/bin/env bash
# Combinations another program holds, with the real Vistrel.exe: the probe
# holds Ctrl+F1 before Vistrel starts, which then shows one error box naming
# it and still opens its window with the field empty; later, a held
# Ctrl+Shift+F5 chosen with "変更" shows one box, and Ctrl+F1, active before,
# still captures a file and is what the field shows.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_setup 24 96

# hold MODS VK: the probe holds the combination until release.
hold() {
  e2e_probe hold "$1" "$2" "Z:${E2E_WORK//\//\\}\\release" >"$E2E_WORK/holder.out" &
  holder=$!
  # A Wine program can take long to start on a loaded machine: up to a
  # minute while it still runs, before the usual check.
  local i
  for i in $(seq 1 300); do
    [ "$(cat "$E2E_WORK/holder.out")" == holding ] && break
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.2
  done
  e2e_await "another program holds $1 $2" "holding" cat "$E2E_WORK/holder.out"
}
release() {
  touch "$E2E_WORK/release"
  wait "$holder"
  rm "$E2E_WORK/release"
}

# expect_one_box TEXT: exactly one error box, titled Vistrel, with that text
# and one button; Enter closes it.
expect_one_box() {
  e2e_read_box "the error box"
  e2e_check "the box's text" "Static=$1" "$(grep '^Static=.' <<<"$E2E_BOX")"
  e2e_check "the box has one button" "1" "$(grep -c '^Button=' <<<"$E2E_BOX")"
  xdotool key Return
  e2e_wait_for "the error box has closed" e2e_no_box
}

captures() { ls -1 "$E2E_WORK"/*.bmp 2>/dev/null || true; }

echo "-- Ctrl+F1 held before Vistrel starts"
hold ctrl 0x70
# The box comes while the window is being created, before it is shown.
(cd "$E2E_WORK" && exec wine Vistrel.exe >/dev/null 2>&1) &
VISTREL_PID=$!
expect_one_box "ホットキー Ctrl + F1 を登録できません."
e2e_await_main_window
e2e_check "the field shows no active combination" "0000" "$(e2e_field_value)"
# The probe's message to the field is answered once start-up has gone on
# into the loop; a second box would be up by then.
e2e_check "no second box" "0" "$(e2e_boxes)"
release

echo "-- Ctrl+F1 chosen once it is free"
e2e_click_child msctls_hotkey32
xdotool key F1
e2e_await "the field shows Ctrl+F1" "0270" e2e_field_value
e2e_click_child Button
e2e_await "Vistrel holds Ctrl+F1" "held" e2e_probe try-register ctrl 0x70
e2e_field_value >/dev/null
e2e_check "a change that succeeds shows no box" "0" "$(e2e_boxes)"

echo "-- Ctrl+Shift+F5 held by another program, chosen with 変更"
hold ctrl+shift 0x74
e2e_click_child msctls_hotkey32
xdotool key shift+F5
e2e_await "the field shows Ctrl+Shift+F5" "0374" e2e_field_value
e2e_click_child Button
expect_one_box "ホットキー Ctrl + Shift + F5 を登録できません."
e2e_await "the field shows Ctrl+F1 again" "0270" e2e_field_value
e2e_check "no second box" "0" "$(e2e_boxes)"
release

before=$(captures)
e2e_probe foreground "$VISTREL_WINDOW" || true
xdotool key ctrl+F1
new=
for _ in $(seq 1 80); do
  new=$(comm -13 <(echo "$before") <(captures))
  [ -n "$new" ] && break
  sleep 0.25
done
e2e_check "Ctrl+F1 still captures a file" "1" "$(grep -c . <<<"$new" || true)"

e2e_click_child TImage
xdotool key alt+F4
e2e_wait_exit
e2e_check "exit code" "0" "$VISTREL_EXIT_CODE"
e2e_check "Ctrl+F1 is free after exit" "free" "$(e2e_probe try-register ctrl 0x70)"

e2e_finish
