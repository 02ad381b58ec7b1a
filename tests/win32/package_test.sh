#!/usr/bin/env bash
# The .zip cpack makes from the Windows tree: Vistrel.exe, Vistrel.txt and
# the licence as LICENSE.txt in one folder, nothing else of the build.
# Usage: package_test.sh BUILD_TREE
set -euo pipefail
tree=$1
source "$(dirname "$0")/../package_lib.sh"
pack "$tree"
/usr/bin/python3 - "$out"/Vistrel-*-win64.zip <<'PY'
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(archive.namelist())
folder = sys.argv[1].rsplit("/", 1)[1][:-len(".zip")]
wanted = [f"{folder}/LICENSE.txt", f"{folder}/Vistrel.exe", f"{folder}/Vistrel.txt"]
print("\n".join(names))
if names != wanted:
    sys.exit(f"FAIL: wanted {wanted}")
print("ok: the zip holds the program, its text and the licence")
if b"Copyright (c) 2026 the Vistrel authors" not in archive.read(f"{folder}/LICENSE.txt"):
    sys.exit("FAIL: LICENSE.txt is not the licence")
print("ok: LICENSE.txt is the licence")
PY
