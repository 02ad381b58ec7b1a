#!/usr/bin/env bash
# The hotkey field and the change button of the real Vistrel.exe, typed into
# and clicked with xdotool: a key with no modifier or with Shift alone gets
# Ctrl added, others stay as typed; editing alone changes no registration; a
# click on "変更" moves the registration to the field's combination; after
# the window is closed nothing stays held. (Combinations another program
# holds: hotkey_refusal_e2e.sh.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_setup 24 96
e2e_start_vistrel

e2e_click_child msctls_hotkey32
xdotool key F5
e2e_await "F5 becomes Ctrl+F5" "0274" e2e_field_value
xdotool key shift+F5
e2e_await "Shift+F5 becomes Ctrl+Shift+F5" "0374" e2e_field_value
xdotool key alt+F5
e2e_await "Alt+F5 stays Alt+F5" "0474" e2e_field_value
xdotool key ctrl+F7
e2e_await "Ctrl+F7 stays Ctrl+F7" "0276" e2e_field_value
e2e_check "editing the field alone leaves Ctrl+F1 held" "held" "$(e2e_probe try-register ctrl 0x70)"
e2e_check "editing the field alone registers nothing new" "free" "$(e2e_probe try-register ctrl 0x76)"

xdotool key shift+F5
e2e_await "the field shows Ctrl+Shift+F5" "0374" e2e_field_value
e2e_click_child Button
e2e_await "after the click Ctrl+Shift+F5 is held" "held" e2e_probe try-register ctrl+shift 0x74
e2e_check "after the click Ctrl+F1 is free" "free" "$(e2e_probe try-register ctrl 0x70)"

echo "-- another change; closing with Alt+F4 releases it"
e2e_click_child msctls_hotkey32
xdotool key F8
e2e_await "the field shows Ctrl+F8" "0277" e2e_field_value
e2e_click_child Button
e2e_await "after the click Ctrl+F8 is held" "held" e2e_probe try-register ctrl 0x77
e2e_click_child TImage
xdotool key alt+F4
e2e_wait_exit
e2e_check "exit code" "0" "$VISTREL_EXIT_CODE"
e2e_check "Ctrl+F8 is free after exit" "free" "$(e2e_probe try-register ctrl 0x77)"

e2e_finish
