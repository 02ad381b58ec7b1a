#!/usr/bin/env bash
# The real vistrel's answers before it needs a display: --help, wrong command
# lines (exit 2), no X display and Wayland without Xwayland (exit 1), each
# with a message that says what to do.
# Usage: command_line_test.sh PATH/TO/vistrel
set -uo pipefail
vistrel=$1
failures=0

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
check "no display" 1 "No X display" -- env -u DISPLAY -u WAYLAND_DISPLAY "$vistrel"
check "no display says what to do" 1 "Xvfb :1 & DISPLAY=:1 vistrel" -- env -u DISPLAY -u WAYLAND_DISPLAY "$vistrel"
check "Wayland without Xwayland" 1 "Vistrel needs X11" -- env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$vistrel"
# A display number no server answers (the socket folder has no such entry).
check "a display that cannot be opened" 1 "Cannot open the X display :987." -- env DISPLAY=:987 "$vistrel"

[ "$failures" -eq 0 ]
