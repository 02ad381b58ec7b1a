#!/usr/bin/env bash
# Both entry files of the extension load outside the shell and give it the
# same extension (check_entries.js), and both hold companion.js whole.
# Usage: check_entries.sh GENERATED_DIR SOURCE_DIR
set -euo pipefail
generated=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vistrel-entries.XXXXXX)
trap 'rm -rf "$work"' EXIT
for entry in imports module; do
  if /usr/bin/python3 -c 'import sys; sys.exit(open(sys.argv[2]).read() not in open(sys.argv[1]).read())' \
      "$generated/$entry/extension.js" "$source/companion.js"; then
    echo "ok: the $entry entry holds companion.js"
  else
    echo "FAIL: the $entry entry does not hold companion.js"; exit 1
  fi
done
mkdir -p "$work/module" "$work/imports/vistrel"
cp -r "$here/entry_stubs/modules" "$work/module/stubs"
sed "s|resource:///org/gnome/shell/|file://$work/module/stubs/|" "$generated/module/extension.js" \
  >"$work/module/extension.js"
cp -r "$here/entry_stubs/imports/." "$work/imports/"
cp "$generated/imports/extension.js" "$work/imports/vistrel/extension.js"
GI_TYPELIB_PATH=/usr/lib/x86_64-linux-gnu/mutter-11:/usr/lib/gnome-shell \
LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu/mutter-11:/usr/lib/gnome-shell \
  gjs -m "$here/check_entries.js" "$work/module/extension.js" "$work/imports"
