#!/usr/bin/env bash
# The clipboard contract (tests/contract) for the KDE side's clipboard, run
# inside a headless KWin of its own.
# Usage: contract_e2e.sh TEST_PROGRAM
set -euo pipefail
source "$(dirname "$0")/lib.sh"
kwin_session "$@"
command -v wl-paste >/dev/null || { echo "SKIP: wl-paste (wl-clipboard) is not installed"; exit 77; }
kwin_setup
"$1"
