#!/usr/bin/env bash
# Usage: run_under_xvfb.sh DEPTH|WIDTHxHEIGHTxDEPTH PROGRAM [ARGS...]
# Runs PROGRAM with DISPLAY set to a private Xvfb of that depth (1024x768
# unless the size is given), started here and stopped on every way out.
# VISTREL_XVFB_OPTIONS adds server options (such as "-extension MIT-SHM" to
# leave an extension out).
set -euo pipefail
case $1 in
  *x*) screen=$1 ;;
  *) screen="1024x768x$1" ;;
esac
shift
command -v Xvfb >/dev/null || { echo "Xvfb is missing: run scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd: the server takes a free display number itself (its lock file
# decides, so parallel runs never collide) and writes it once it listens.
# -noreset: the last client leaving must not reset the server between tests.
read -r -a extra <<<"${VISTREL_XVFB_OPTIONS:-}"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${extra[@]}" \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
"$@"
