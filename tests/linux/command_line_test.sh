#!/usr/bin/env bash
# The real vistrel's answers before it needs a display: --help, wrong command
# lines (exit 2), no X display, a Wayland desktop other than GNOME and a capture folder
# that another user owns (exit 1), each with a message that says what to do.
# Usage: command_line_test.sh PATH/TO/vistrel
set -uo pipefail
vistrel=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME EXPECTED_CODE EXPECTED_TEXT -- COMMAND...
check() {
  local name=$1 code=$2 text=$3
  shift 4
  local output status
  output=$("$@" 2>&1)
  status=$?
  if [ "$status" -ne "$code" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL: $name: exit $status (wanted $code), output:"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "--help" 0 "--dir DIR" -- "$vistrel" --help
check "-h" 0 "XDG_PICTURES_DIR" -- "$vistrel" -h
check "--help needs no display" 0 "Usage: vistrel" -- env -u DISPLAY "$vistrel" --help
check "unknown option" 2 "vistrel: unknown option '--bogus'" -- "$vistrel" --bogus
check "a hint follows a wrong command line" 2 "Try 'vistrel --help'." -- "$vistrel" --bogus
check "an argument" 2 "unexpected argument 'shots'" -- "$vistrel" shots
check "--dir without a folder" 2 "--dir needs a folder" -- "$vistrel" --dir
check "--help names --format" 0 "--format bmp|png" -- "$vistrel" --help
check "an unknown format" 2 "vistrel: unknown format 'gif' (bmp or png)" -- "$vistrel" --format gif
check "no display" 1 "No X display" -- env -u DISPLAY -u WAYLAND_DISPLAY "$vistrel"
check "GNOME without Wayland is no display" 1 "No X display" -- \
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=GNOME "$vistrel"
check "no display says what to do" 1 "Xvfb :1 & DISPLAY=:1 vistrel" -- env -u DISPLAY -u WAYLAND_DISPLAY "$vistrel"
# Wayland desktops other than GNOME and KDE, with Xwayland or without: the
# desktops it runs on are named, and it stops before it needs a display.
for desktop in sway Hyprland GNOME-Flashback ""; do
  for said in "It runs on X11 desktops, on GNOME on Wayland" "on KDE Plasma on Wayland"; do
    check "Wayland on '$desktop' without Xwayland" 1 "$said" -- \
      env -u DISPLAY WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP="$desktop" "$vistrel"
    check "Wayland on '$desktop' with Xwayland" 1 "$said" -- \
      env DISPLAY=:987 WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP="$desktop" "$vistrel"
  done
done
# GNOME and KDE on Wayland with no compositor at the socket: said, not Qt's
# abort.
for desktop in ubuntu:GNOME KDE; do
  check "$desktop on Wayland without a compositor" 1 "Cannot connect to the Wayland display wayland-vistrel-none" -- \
    env WAYLAND_DISPLAY=wayland-vistrel-none XDG_RUNTIME_DIR="$work" XDG_CURRENT_DESKTOP=$desktop \
    XDG_PICTURES_DIR="$work/pictures" "$vistrel"
done
check "--help says how GNOME on Wayland works" 0 "log out and" -- "$vistrel" --help
check "--help says how KDE Plasma on Wayland works" 0 "KWin script" -- "$vistrel" --help
# A display number no server answers (the socket folder has no such entry).
check "a display that cannot be opened" 1 "Cannot open the X display :987." -- \
  env DISPLAY=:987 XDG_PICTURES_DIR="$work/pictures" "$vistrel"

# The folder is checked before the display is opened, so no display is needed
# here. Giving a folder away needs root, as the tests run.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/theirs" "$work/mine"
  chown 65534:65534 "$work/theirs"
  ln -s "$work/theirs" "$work/link-to-theirs"
  refusal="the capture folder $work/theirs belongs to another user (uid 65534)"
  check "another user's folder" 1 "vistrel: $refusal" -- env DISPLAY=:987 "$vistrel" --dir "$work/theirs"
  check "another user's folder through a link" 1 "belongs to another user (uid 65534)" -- \
    env DISPLAY=:987 "$vistrel" --dir "$work/link-to-theirs"
  check "another user's pictures folder" 1 "$refusal" -- \
    env DISPLAY=:987 XDG_PICTURES_DIR="$work/theirs" "$vistrel"
  check "a folder of one's own goes on to the display" 1 "Cannot open the X display :987." -- \
    env DISPLAY=:987 "$vistrel" --dir "$work/mine"
fi

[ "$failures" -eq 0 ]
