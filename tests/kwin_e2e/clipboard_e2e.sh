#!/usr/bin/env bash
# The clipboard of Vistrel's KDE side on a headless KWin: the program's
# DataControlClipboard in a driver with no window offers pictures while a
# Wayland program of the test's own (GTK 3, focused, reading as any program
# pastes) takes them as PNG and BMP, decoded by Pillow and compared with the
# pixels offered. A second offer takes the first one's place and the first
# picture is let go; a program that asks and never reads holds up no paste;
# another program's copy takes the clipboard, the picture is let go, and the
# next offer is pasted again; with the compositor gone, the next offer
# raises the error the program shows.
# Usage: clipboard_e2e.sh (VISTREL_KWIN_CLIPBOARD_DRIVER and
# VISTREL_KWIN_STALLED_PASTE name the helpers)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
kwin_session "$@"
command -v wl-copy >/dev/null || { echo "SKIP: wl-copy (wl-clipboard) is not installed"; exit 77; }

kwin_setup
commands=$KWIN_WORK/commands answers=$KWIN_WORK/answers
mkfifo "$commands"
: >"$answers"
kwin_spawn "$VISTREL_KWIN_CLIPBOARD_DRIVER" "$commands" "$answers"
driver=$KWIN_SPAWNED
kwin_wait_for "the driver is connected" grep -qx ready "$answers"

# ask COMMAND ANSWER: one command to the driver, and its answer awaited.
ask() {
  echo "$1" >"$commands"
  kwin_wait_for "the driver answers $2" grep -qxF "$2" "$answers"
}
# held NAME yes|no: asked until the driver says so.
held() {
  kwin_wait_for "the driver's picture $1 is held: $2" \
    sh -c "echo 'held $1' >'$commands' && grep -qxF 'held $1 $2' '$answers'"
}
# paste TYPE NAME: the focused reader's paste of TYPE equals picture NAME.
pastes=0
paste() {
  local pasted=$KWIN_WORK/pasted-$pastes reader
  pastes=$((pastes + 1))
  GDK_BACKEND=wayland kwin_spawn "$PY" "$KWIN_HERE/../gnome_e2e/clipboard_reader.py" "$pasted" "$1"
  reader=$KWIN_SPAWNED
  kwin_wait_for "the reader has pasted $1" sh -c "! kill -0 $reader"
  [ -s "$pasted" ] || fail "the reader pasted no $1"
  "$PY" "$KWIN_HERE/same_picture.py" "$pasted" "$KWIN_WORK/$2.ppm" || fail "the pasted $1 is not picture $2"
}

ask "offer $KWIN_WORK/first 301 199 11" "offered $KWIN_WORK/first"
paste image/png first
paste image/bmp first
held "$KWIN_WORK/first" yes

# The next capture takes the place of the first; the first is let go.
ask "offer $KWIN_WORK/second 1600 1000 22" "offered $KWIN_WORK/second"
held "$KWIN_WORK/first" no
paste image/png second

# Eight pastes of the 6 MB BMP begun and never read on: the program answers
# the next pastes all the same, of either type.
kwin_spawn "$VISTREL_KWIN_STALLED_PASTE" image/bmp 8 "$KWIN_WORK/stalled"
stalled=$KWIN_SPAWNED
kwin_wait_for "the stalled pastes have begun" grep -qx "stalled 8" "$KWIN_WORK/stalled"
paste image/bmp second
paste image/png second
kill -0 "$stalled" || fail "the stalled paster ended"

# Another program's copy takes the clipboard: the picture is let go, and
# the program still offers the next one.
kwin_spawn wl-copy --foreground "text of another program"
held "$KWIN_WORK/second" no
[ "$(wl-paste --no-newline)" == "text of another program" ] || fail "the other program's copy is not on the clipboard"
ask "offer $KWIN_WORK/third 64 48 33" "offered $KWIN_WORK/third"
paste image/png third
kill -0 "$driver" || fail "the driver ended"
grep '^error' "$answers" && fail "the clipboard raised an error"

# The compositor gone: the next offer raises the error the box shows, and
# the program goes on.
kill "${KWIN_PIDS[0]}"
wait "${KWIN_PIDS[0]}" || true
ask "offer $KWIN_WORK/fourth 8 8 44" \
  "error Vistrel lost its connection to the Wayland compositor: the capture is not on the clipboard"
kill -0 "$driver" || fail "the driver ended with the compositor"
echo "PASS: pasted as offered, replaced, past stalled readers, after another program's copy; the compositor's end said"
