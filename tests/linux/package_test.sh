#!/usr/bin/env bash
# The Debian package cpack makes from the build tree: the program, its
# .desktop file and its icons under /usr, nothing else of the build, and
# dependencies read from the libraries it links (X11 and its extensions,
# Qt 6, libdeflate), so that apt install ./vistrel_*.deb pulls them in.
# Usage: package_test.sh BUILD_TREE
set -euo pipefail
tree=$1
out=$(mktemp -d /tmp/vistrel-package.XXXXXX)
trap 'rm -rf "$out"' EXIT
cpack --config "$tree/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
deb=$(ls "$out"/vistrel_*_*.deb)
echo "-- $(basename "$deb")"
failures=0
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/vistrel ./usr/share/applications/vistrel.desktop \
  ./usr/share/icons/hicolor/256x256/apps/vistrel.png ./usr/share/icons/hicolor/48x48/apps/vistrel.png | sort)
if [ "$contents" == "$expected" ]; then echo "ok: the files"; else
  echo "FAIL: the package holds:"; echo "$contents" | sed 's/^/    /'
  echo "  wanted:"; echo "$expected" | sed 's/^/    /'
  failures=$((failures + 1))
fi
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "Depends: $depends"
# The package names alone, one a line.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libx11-6 libxext6 libxfixes3 libxi6 libxrandr2 libxinerama1 \
  libqt6widgets6 libqt6gui6 libqt6core6 libdeflate0; do
  if grep -qxF "$library" <<<"$names"; then echo "ok: depends on $library"; else
    echo "FAIL: no dependency on $library"
    failures=$((failures + 1))
  fi
done
for field in "Package: vistrel" "Architecture: amd64" "Section: graphics" "Recommends: fonts-noto-cjk"; do
  grep -qF " $field" <<<"$info" && echo "ok: $field" || { echo "FAIL: no $field"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
