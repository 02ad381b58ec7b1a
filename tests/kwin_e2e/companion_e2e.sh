#!/usr/bin/env bash
# The KWin companion script on a headless KWin, with a stand-in for Vistrel
# owning org.vistrel.Vistrel: installed by cmake --install, loaded through
# KWin's scripting interface; its key set through kglobalaccel (one KWin holds
# is refused, a free one granted); pressed through fake input while a Wayland
# program's menu is open; the reading sent then against KWin's own pictures
# of the screen and of each window; the menu still open; unloaded, nothing
# left loaded and the key free again once set empty, as Vistrel does at exit.
# Usage: companion_e2e.sh qt|qt-combo|gtk BUILD_TREE
set -euo pipefail
source "$(dirname "$0")/lib.sh"
kwin_session "$@"
program=$1 tree=$2
KEY=Ctrl+Shift+F5
PRESS=ctrl+shift+F5
CHECKS="$PY $KWIN_HERE/reading_checks.py"

kwin_setup
kwin_start_companion "$tree"
readings=$KWIN_READINGS
# The action exists once the script has run.
kwin_wait_for "the companion's shortcut is registered" sh -c "$KWIN_DBUS set-key $KEY | grep -qvx '\\[0\\]'"

# The key's answers: a key KWin holds ("Switch to Desktop 1") is refused with
# [0] and left with its holder; a free one is granted as asked.
while read -r combination expected; do
  answer=$($KWIN_DBUS set-key "$combination")
  [ "$answer" == "$expected" ] || fail "setShortcut $combination answered $answer, not $expected"
  echo "ok: setShortcut $combination answers $answer"
done <<TABLE
Ctrl+F1 [0]
$KEY [$($KWIN_DBUS code $KEY)]
TABLE
$KWIN_DBUS free Ctrl+F1 >/dev/null && fail "Ctrl+F1 is free after the refused request"

# kwin_press: one press of the key, and the reading it brought, once the
# stand-in has it.
presses=0
kwin_press() {
  local before
  before=$(wc -l <"$readings")
  kwin_input key "$PRESS"
  presses=$((presses + 1))
  kwin_wait_for "a reading arrives for the press" sh -c "[ \$(wc -l <'$readings') -gt $before ]"
}
# kwin_press_until WHAT CHECK [ARG]: presses until the last reading passes
# reading_checks.py's check for the program (its window or its menu has come
# up).
kwin_press_until() {
  local what=$1 check=$2 _
  shift 2
  for _ in $(seq 1 120); do
    kwin_press
    $CHECKS "$check" "$readings" "$pid" "$@" >/dev/null && return 0
    sleep 0.25
  done
  echo "-- the last reading: $(tail -n 1 "$readings")" >&2
  fail "no reading showed $what"
}

# Both programs' windows with the menus are captioned "Menus".
caption=Menus
case $program in
  qt)
    QT_QPA_PLATFORM=wayland kwin_spawn /usr/lib/x86_64-linux-gnu/qt5/examples/widgets/mainwindows/menus/menus
    pid=$KWIN_SPAWNED
    kwin_press_until "the program's window in front" window "$caption"
    open_menu=(key alt+f) ;;
  gtk)
    # The demo's window opens over gtk3-demo's own, which keeps the focus;
    # once it has the focus, F10 opens its first menu.
    GDK_BACKEND=wayland kwin_spawn gtk3-demo --run menus
    pid=$KWIN_SPAWNED
    kwin_press_until "the program's window shown" shown "$caption"
    kwin_activate "$caption"
    kwin_press_until "the program's window in front" window "$caption"
    open_menu=(key F10) ;;
  qt-combo)
    # The Qt 5 line edits example: its first combo box has the focus at
    # start, and F4 drops its list.
    caption="Line Edits"
    QT_QPA_PLATFORM=wayland kwin_spawn /usr/lib/x86_64-linux-gnu/qt5/examples/widgets/widgets/lineedits/lineedits
    pid=$KWIN_SPAWNED
    kwin_press_until "the program's window in front" window "$caption"
    open_menu=(key F4) ;;
  *) fail "unknown program $program" ;;
esac
# The menu is opened and seen on the screen before the next press: GTK's
# menu stayed closed when the press came right after F10.
kwin_still_screenshot "$KWIN_WORK/closed.png"
kwin_input "${open_menu[@]}"
kwin_wait_for "the menu is drawn" sh -c "'$VISTREL_KWIN_SCREENSHOT' '$KWIN_WORK/open.png' && ! cmp -s '$KWIN_WORK/open.png' '$KWIN_WORK/closed.png'"
kwin_press_until "the program's menu open" popup
window=$($CHECKS window "$readings" "$pid" "$caption") || fail "the menu's window is not in front"
kwin_still_screenshot "$KWIN_WORK/screen.png"

# The press under test, on the still screen with the menu open.
kwin_press
tail -n 1 "$readings" >"$KWIN_WORK/reading.json"
kwin_screenshot "$KWIN_WORK/after.png"
popup=$($CHECKS popup "$readings" "$pid")
kwin_screenshot --window "$window" "$KWIN_WORK/window.png"
kwin_screenshot --window "$popup" "$KWIN_WORK/popup.png"
$CHECKS frames "$KWIN_WORK/reading.json" "$pid" "$caption" "$KWIN_WORK/screen.png" "$KWIN_WORK/window.png" \
  "$KWIN_WORK/popup.png" "$KWIN_WORK/after.png" || fail "the reading does not match the screen"
# Still open for the next press too, as the same window.
kwin_press
[ "$($CHECKS popup "$readings" "$pid" || true)" == "$popup" ] || fail "the menu closed after the press"
echo "ok: the menu is still open at the next press"

[ "$(wc -l <"$readings")" -eq "$presses" ] || fail "$(wc -l <"$readings") readings for $presses presses"
echo "ok: one reading for each of the $presses presses"

# Unloaded: nothing left loaded. kglobalaccel keeps the key for the action
# until it is set empty, as Vistrel does at exit; then anyone may take it.
[ "$($KWIN_DBUS unload vistrel-companion)" == true ] || fail "unloadScript answered false"
$KWIN_DBUS loaded vistrel-companion && fail "the companion is still loaded"
echo "ok: nothing is loaded after unloadScript"
$KWIN_DBUS free "$KEY" >/dev/null && fail "$KEY is free before it is set empty (docs/kwin-companion.md says otherwise)"
$KWIN_DBUS clear-key >/dev/null
$KWIN_DBUS free "$KEY" || fail "$KEY is still held after the companion left"
echo "ok: $KEY is free again"
