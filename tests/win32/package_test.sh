#!/usr/bin/env bash
# The .zip cpack makes from the Windows tree: Vistrel.exe and Vistrel.txt in
# one folder, nothing else of the build.
# Usage: package_test.sh BUILD_TREE
set -euo pipefail
tree=$1
out=$(mktemp -d /tmp/vistrel-package.XXXXXX)
trap 'rm -rf "$out"' EXIT
cpack --config "$tree/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
/usr/bin/python3 - "$out"/Vistrel-*-win64.zip <<'PY'
import sys, zipfile
names = sorted(zipfile.ZipFile(sys.argv[1]).namelist())
folder = sys.argv[1].rsplit("/", 1)[1][:-len(".zip")]
wanted = [f"{folder}/Vistrel.exe", f"{folder}/Vistrel.txt"]
print("\n".join(names))
if names != wanted:
    sys.exit(f"FAIL: wanted {wanted}")
print("ok: the zip holds the program and its text")
PY
