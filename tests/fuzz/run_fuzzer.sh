#!/usr/bin/env bash
# Runs one fuzzer for a fixed time from its seed corpus. What it finds new
# goes to a work folder in the build tree, never into the sources; a crash
# or sanitizer report fails the test and leaves its input there.
# Usage: run_fuzzer.sh FUZZER SEEDS WORK SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
