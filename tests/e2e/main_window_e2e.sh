#!/usr/bin/env bash
# The real Vistrel.exe at a given DPI: its main window's caption, classes and
# layout (nothing overlapping or clipped), the hidden application window, the
# hotkey field holding Ctrl+F1, Ctrl+F1 held while it runs, and exit code 0
# with every combination free once the window is closed.
#
# Usage: main_window_e2e.sh DPI
set -euo pipefail
dpi=$1
source "$(dirname "$0")/lib.sh"

e2e_setup 24 "$dpi"
e2e_start_vistrel

info=$(e2e_probe window-info "$VISTREL_WINDOW")
field() { grep "^$1=" <<<"$info" | cut -d= -f2-; }
e2e_check "main window class" "TForm1" "$(field class)"
e2e_check "main window caption" "Form1" "$(field text)"
e2e_check "main window DPI" "$dpi" "$(field dpi)"

case $dpi in
  96)
    e2e_check "outer frame at its stored place and size" "192,107,536,474" "$(field rect)"
    e2e_check "client area" "336x340" "$(field client)"
    expected_children=$(cat <<'LIST'
1 TPanel 0,0,336,41 336x41 
2 Button 144,8,219,33 75x25 変更
2 msctls_hotkey32 8,8,129,26 117x14 
1 TScrollBox 0,41,336,340 332x295 
2 TImage 0,0,332,295 332x295 
LIST
)
    ;;
  144)
    e2e_check "client area scaled by 1.5" "504x510" "$(field client)"
    e2e_check "outer frame starts at its stored place" "192,107" "$(field rect | cut -d, -f1,2)"
    expected_children=$(cat <<'LIST'
1 TPanel 0,0,504,62 504x62 
2 Button 216,12,329,50 113x38 変更
2 msctls_hotkey32 12,12,194,39 178x23 
1 TScrollBox 0,62,504,510 500x444 
2 TImage 0,0,498,443 498x443 
LIST
)
    ;;
  *) echo "no expectations for $dpi DPI"; exit 1 ;;
esac
# Siblings are listed in focus order: the button before the hotkey field.
e2e_check "controls: classes, places, client sizes, texts, focus order" \
  "$expected_children" "$(e2e_probe list-children "$VISTREL_WINDOW")"
e2e_check "nothing overlaps, leaves its parent or clips its text" "ok" \
  "$(e2e_probe layout-check "$VISTREL_WINDOW" || true)"

app=$(e2e_probe find-window TApplication Vistrel || true)
e2e_check "hidden application window titled after the executable" "class=TApplication text=Vistrel visible=0" \
  "$(e2e_probe window-info "$app" | grep -E '^(class|text|visible)=' | paste -sd' ')"

e2e_check "the button has the focus first" "Button" "$(e2e_probe focused-class "$VISTREL_WINDOW")"
xdotool key Tab
e2e_await "Tab moves the focus to the hotkey field" "msctls_hotkey32" e2e_probe focused-class "$VISTREL_WINDOW"

e2e_check "hotkey field holds Ctrl+F1" "0270" "$(e2e_field_value)"
e2e_check "Ctrl+F1 is held by Vistrel" "held" "$(e2e_probe try-register ctrl 0x70)"
e2e_check "Ctrl+F2 is free (the probe can register)" "free" "$(e2e_probe try-register ctrl 0x71)"

e2e_check "resources: manifest, icon, version" \
  "manifest-dpi-awareness=PerMonitorV2, PerMonitor manifest-common-controls-6=yes manifest-long-path-aware=true manifest-supported-os=7,8,8.1,10 icon=yes file-version=0.1.0.0" \
  "$(e2e_probe resources 'Z:'"${E2E_WORK//\//\\}"'\Vistrel.exe' | paste -sd' ')"

# What the close box sends.
e2e_probe close "$VISTREL_WINDOW"
e2e_wait_exit
e2e_check "exit code after the window is closed" "0" "$VISTREL_EXIT_CODE"
e2e_check "Ctrl+F1 is free after exit" "free" "$(e2e_probe try-register ctrl 0x70)"

e2e_finish
