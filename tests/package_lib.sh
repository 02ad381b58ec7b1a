# shellcheck shell=bash
# The start both package tests share. pack BUILD_TREE: runs cpack on the
# tree into a scratch folder, removed on exit, and sets $out to it; cpack's
# log is shown only when it fails.
pack() {
  out=$(mktemp -d /tmp/vistrel-package.XXXXXX)
  trap 'rm -rf "$out"' EXIT
  cpack --config "$1/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
  }
}
