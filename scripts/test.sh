#!/usr/bin/env bash
# Builds everything and runs every test tier:
#   1. native unit tests (portable core, GoogleTest) and the Linux program's
#      tests on X11, end-to-end ones included, each on a private Xvfb with
#      openbox (no DISPLAY needed; root, for the tmpfs mounts)
#   2. the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   3. the MinGW-w64 cross build: unit tests, Win32 tests and end-to-end tests
#      of Vistrel.exe, all under Wine on a private Xvfb display.
# Installs what is missing first. Leaves no process running.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

jobs=$(nproc)
for preset in native native-sanitize windows; do
  echo "== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done

echo "== tests: native"
ctest --preset native -j "$jobs"
echo "== tests: native under sanitizers"
ctest --preset native-sanitize -j "$jobs"

# The Windows tier runs in a private Wine prefix and Xvfb display. The
# end-to-end tests copy the booted prefix (VISTREL_TEMPLATE_PREFIX) for their
# own displays, so each starts from the same clean state.
source scripts/wine-env.sh
trap vistrel_env_stop EXIT
vistrel_start_xvfb 24
vistrel_new_prefix
vistrel_configure_prefix 96
wineserver -k >/dev/null 2>&1 || true
wineserver -w
export VISTREL_TEMPLATE_PREFIX="$VISTREL_PREFIX_DIR/template"
cp -a "$WINEPREFIX" "$VISTREL_TEMPLATE_PREFIX"
export VISTREL_ROOT="$root"
# One persistent server for the prefix, and its desktop process started now
# with no terminal attached: each test program then starts in a fraction of a
# second, and no long-lived Wine process holds a test's output open.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null
echo "== tests: Windows build under Wine (display $DISPLAY)"
# One at a time: global hotkeys and the foreground window are shared state.
ctest --preset windows
