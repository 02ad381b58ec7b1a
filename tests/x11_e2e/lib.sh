# shellcheck shell=bash
# Shared steps of the end-to-end tests of the Linux program on X11. A test
# sources this, calls x11_setup, and everything it starts through these
# steps (X server, window manager, programs, mounts) is stopped or undone on
# exit, failed or not.
#
# Needs: VISTREL_ROOT (the source tree) and VISTREL_BIN (the built program).
# VISTREL_E2E_KEEP=1 keeps the work folder of a failed test.

X11_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=/usr/bin/python3
XWIN="$PY $X11_HERE/xwin.py"
GRAB="$PY $X11_HERE/grab_key.py"

X11_WORK=
X11_PIDS=()
X11_MOUNTS=()
VISTREL_PID=
VISTREL_WINDOW=

fail() { echo "FAIL: $*" >&2; exit 1; }
not() { ! "$@"; }

# x11_setup WIDTHxHEIGHTxDEPTH [COMMAND...]: a private Xvfb with openbox on
# it, DISPLAY set to it, and an empty work folder in X11_WORK. COMMAND runs
# once the server is up and before openbox starts (to set the monitors the
# window manager then finds).
x11_setup() {
  local screen=$1 n= i
  shift
  trap x11_cleanup EXIT
  # Stopped from outside (a test runner's timeout): clean up all the same.
  trap 'exit 143' TERM INT
  X11_WORK=$(mktemp -d /tmp/vistrel-x11.XXXXXX)
  # -displayfd: the server takes a free display number itself and writes
  # it out once it accepts connections, so tests started together never
  # race for one. -noreset: without it the server resets (pointer back to
  # the centre, grabs gone) whenever its last client disconnects.
  # X11_XVFB_ARGS: more of the server's options ("-extension MIT-SHM").
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp ${X11_XVFB_ARGS:-} \
    3>"$X11_WORK/display" >"$X11_WORK/xvfb.log" 2>&1 &
  X11_PIDS+=($!)
  for i in $(seq 1 100); do
    n=$(cat "$X11_WORK/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb did not start: $(cat "$X11_WORK/xvfb.log")"
  export DISPLAY=":$n"
  # Programs started here must not find a desktop session of the caller.
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  # A home of the test's own: nothing the caller's vistrel kept is read.
  unset XDG_CONFIG_HOME
  export XDG_RUNTIME_DIR="$X11_WORK/runtime" HOME="$X11_WORK/home"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
  if [ $# -gt 0 ]; then "$@"; fi
  # openbox unless X11_WINDOW_MANAGER names another ("xfwm4 --replace"),
  # which gets a D-Bus session of its own for its settings.
  local manager=${X11_WINDOW_MANAGER:-openbox}
  if [ "$manager" != openbox ]; then
    DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
      3>"$X11_WORK/dbus.pid" | head -1)
    export DBUS_SESSION_BUS_ADDRESS
    X11_PIDS+=("$(cat "$X11_WORK/dbus.pid")")
  fi
  # shellcheck disable=SC2086
  $manager >"$X11_WORK/window-manager.log" 2>&1 &
  X11_PIDS+=($!)
  x11_wait_for "$manager manages the screen" \
    sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  echo "-- display $DISPLAY, screen $screen, work folder $X11_WORK"
}

x11_cleanup() {
  local status=$? i
  if [ "$status" -ne 0 ] && [ -s "$X11_WORK/vistrel.log" ]; then
    echo "-- vistrel's output:" >&2
    tail -n 30 "$X11_WORK/vistrel.log" >&2
  fi
  if [ -n "$VISTREL_PID" ] && kill -0 "$VISTREL_PID" 2>/dev/null; then
    kill "$VISTREL_PID" 2>/dev/null || true
    wait "$VISTREL_PID" 2>/dev/null || true
  fi
  # Last started first: the programs, then openbox, then the X server.
  for ((i = ${#X11_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${X11_PIDS[i]}" 2>/dev/null || true
    wait "${X11_PIDS[i]}" 2>/dev/null || true
  done
  for i in "${X11_MOUNTS[@]}"; do umount "$i" 2>/dev/null || umount -l "$i" || true; done
  # VISTREL_E2E_KEEP=1 keeps a failed test's pictures for a look.
  if [ "$status" -ne 0 ] && [ -n "${VISTREL_E2E_KEEP:-}" ]; then
    echo "-- kept $X11_WORK" >&2
  elif [ -n "$X11_WORK" ]; then
    rm -rf "$X11_WORK"
  fi
  exit "$status"
}

# x11_spawn COMMAND...: runs a program in the background until the test ends.
x11_spawn() {
  "$@" >>"$X11_WORK/programs.log" 2>&1 &
  X11_PIDS+=($!)
}

# x11_wait_for WHAT COMMAND...: runs the command until it succeeds; fails
# the test after about 20 seconds.
x11_wait_for() {
  local what=$1 i
  shift
  for i in $(seq 1 80); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  fail "timed out waiting until $what"
}

# x11_window NAME: the id of the one visible client window with that exact
# title, once there is one.
x11_window() {
  local name=$1 id
  x11_wait_for "a window \"$name\" is shown" xdotool search --onlyvisible --name "^${name}\$"
  id=$(xdotool search --onlyvisible --name "^${name}\$" | head -1)
  printf '0x%x\n' "$id"
}

# x11_activate WINDOW: gives it the focus through the window manager and
# waits until _NET_ACTIVE_WINDOW names it.
x11_activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  x11_wait_for "window $1 is active" sh -c "[ \"\$($XWIN active)\" = '$1' ]"
}

# x11_launch_vistrel ARGS...: starts the program (VISTREL_PID).
x11_launch_vistrel() {
  "$VISTREL_BIN" "$@" >>"$X11_WORK/vistrel.log" 2>&1 &
  VISTREL_PID=$!
}

# x11_start_vistrel ARGS...: starts the program and waits for its window;
# VISTREL_WINDOW is then that window's id.
x11_start_vistrel() {
  x11_launch_vistrel "$@"
  VISTREL_WINDOW=$(x11_window Form1)
}

# Asks the program to close as its window's close button does, through
# the window manager, and waits for it to end; VISTREL_EXIT_CODE is then its
# exit code. (Not in a $(...) subshell: only this shell can wait for it.)
x11_close_vistrel() {
  x11_activate "$VISTREL_WINDOW"
  xdotool key alt+F4
  VISTREL_EXIT_CODE=0
  wait "$VISTREL_PID" || VISTREL_EXIT_CODE=$?
  VISTREL_PID=
}

# x11_still_screenshot FILE: a screenshot of the whole screen (ImageMagick),
# taken twice until two in a row agree, so the screen is known to be still.
x11_still_screenshot() {
  local shot=$1 i
  import -window root "$shot"
  for i in $(seq 1 10); do
    sleep 0.3
    mv "$shot" "$shot.earlier.png"
    import -window root "$shot"
    cmp -s <(convert "$shot.earlier.png" rgb:-) <(convert "$shot" rgb:-) && return 0
  done
  fail "the screen did not come to rest"
}

# Pictures in a capture folder, one path a line.
x11_captures() { find "$1" -maxdepth 1 \( -name '*.bmp' -o -name '*.png' \) | sort; }

# x11_capture_with KEYS FOLDER SCREENSHOT: holds the modifiers of KEYS
# (ctrl+shift+F5: Ctrl and Shift), takes a still screenshot, presses the
# last key, lets go, waits for the one new picture in FOLDER and prints its
# path. The modifiers go down first because the focused program may redraw
# on them (GTK shows its focus ring on any key); the screenshot then shows
# the screen the capture sees. X11_WHILE_HELD, when set, is a command run
# once the modifiers are down, before the screenshot (a wait for what the
# program does on them).
x11_capture_with() {
  local keys=$1 folder=$2 shot=$3 before new i
  before=$(x11_captures "$folder")
  if [ "${keys%+*}" != "$keys" ]; then xdotool keydown "${keys%+*}"; fi
  if [ -n "${X11_WHILE_HELD:-}" ]; then $X11_WHILE_HELD; fi
  x11_still_screenshot "$shot"
  xdotool key "${keys##*+}"
  if [ "${keys%+*}" != "$keys" ]; then xdotool keyup "${keys%+*}"; fi
  for i in $(seq 1 80); do
    new=$(comm -13 <(echo "$before") <(x11_captures "$folder"))
    [ -n "$new" ] && break
    sleep 0.25
  done
  [ -n "$new" ] || fail "no capture file appeared after $keys"
  [ "$(echo "$new" | wc -l)" -eq 1 ] || fail "more than one capture file: $new"
  echo "$new"
}

# x11_no_capture_with KEYS FOLDER: the keys make no new picture within 3 s.
x11_no_capture_with() {
  local keys=$1 folder=$2 before
  before=$(x11_captures "$folder")
  xdotool key "$keys"
  sleep 3
  [ "$before" = "$(x11_captures "$folder")" ] || fail "$keys made a capture"
}

# The error box's caption: the title rule (the executable's name up to its
# first ".", all but the first character in lower case) on "vistrel".
X11_BOX_TITLE=vistrel

# x11_error_box: waits for the program's error box, checks its caption and
# prints its text. The box's label lets the mouse select its text, so a
# triple click on it puts the whole message into the PRIMARY selection,
# read back with xclip.
x11_error_box() {
  local box rect l t r b title text i
  # xdotool matches names regardless of case; the caption is checked below.
  x11_wait_for "an error box is shown" xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$"
  box=$(printf '0x%x' "$(xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$" | head -1)")
  title=$(xdotool getwindowname "$box")
  [ "$title" = "$X11_BOX_TITLE" ] || fail "the error box's caption is \"$title\", not \"$X11_BOX_TITLE\""
  x11_activate "$box" >/dev/null
  rect=$($XWIN client-rect "$box")
  IFS=, read -r l t r b <<<"$rect"
  # The message stands right of the icon, on the box's first text line.
  # PRIMARY is emptied first, so an earlier box's text cannot answer.
  for i in 1 2 3; do
    $XWIN clear-primary
    xdotool mousemove $(((l + r) / 2)) $((t + 20)) click --repeat 3 --delay 80 1
    sleep 0.3
    text=$(timeout 5 xclip -o -selection primary 2>/dev/null || true)
    [ -n "$text" ] && break
  done
  echo "$text"
}

# x11_close_error_box: OK (Return) closes it. A Return typed while the box
# has not got the focus back (from the selection's clicks, on a loaded
# machine) is lost: it is typed again, to that same box only, while it stays
# open; any box still open after that fails.
x11_close_error_box() {
  local box attempt i
  box=$(printf '0x%x' "$(xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$" | head -1)")
  for attempt in 1 2 3; do
    x11_activate "$box" >/dev/null
    xdotool key Return
    for i in $(seq 1 20); do
      xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$" 2>/dev/null \
        | xargs -r printf '0x%x\n' | grep -qx "$box" || break 2
      sleep 0.25
    done
  done
  x11_wait_for "the error box has closed" not xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$"
}

# x11_mount_tmpfs DIR SIZE [ro]: a fresh tmpfs, unmounted on exit.
x11_mount_tmpfs() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1"
  X11_MOUNTS+=("$1")
  [ "${3:-}" != ro ] || mount -o remount,ro "$1"
}

# The hotkey from outside: another client holding a combination, the error
# box, and the main window's field and button.

# hold COMBO: another client grabs it; HOLDER is its process. Its own word
# is awaited, not a grab of ours: two clients grabbing at once would
# refuse each other.
hold() {
  $GRAB hold "$1" >"$X11_WORK/holder.out" 2>&1 &
  HOLDER=$!
  X11_PIDS+=("$HOLDER")
  x11_wait_for "another client holds $1" grep -qx holding "$X11_WORK/holder.out"
}
release() {
  kill "$HOLDER"
  wait "$HOLDER" 2>/dev/null || true
  x11_wait_for "$1 is free" $GRAB check "$1"
}

expect_box() {
  local text
  text=$(x11_error_box)
  echo "error box: $text"
  [ "$text" = "$1" ] || fail "the error box says \"$text\", not \"$1\""
  x11_close_error_box
}

# The form places the hotkey field at 8,8 (121 x 18) and the button at
# 144,8 (75 x 25) inside the window, at 96 DPI; the window scales them alike.
# click_in_form X Y: a click at that form position.
click_in_form() {
  local l t r b
  x11_activate "$VISTREL_WINDOW"
  IFS=, read -r l t r b <<<"$($XWIN client-rect "$VISTREL_WINDOW")"
  xdotool mousemove $((l + $1 * (r - l) / 336)) $((t + $2 * (r - l) / 336)) click 1
  sleep 0.3
}
# type_hotkey KEYS: types KEYS into the hotkey field.
type_hotkey() {
  click_in_form 68 17
  xdotool key "$1"
  sleep 0.3
}
press_change() {
  click_in_form 181 20
  sleep 0.2
  xdotool mousemove 1023 767
}
change_hotkey() {
  type_hotkey "$1"
  press_change
}

