#!/usr/bin/env bash
# The Debian package cpack makes from the build tree: the program, its
# .desktop file, its icons, its manual page, its GNOME Shell extension, its KWin companion
# script and Debian's copyright and changelog under /usr, nothing else of the build; dependencies
# read from the libraries it links (X11 and its extensions, Qt 6, libdeflate) and Qt's Wayland
# platform for GNOME and KDE, so that apt install ./vistrel_*.deb pulls them in; no error from lintian.
# Usage: package_test.sh BUILD_TREE
set -euo pipefail
tree=$1
source "$(dirname "$0")/../package_lib.sh"
pack "$tree"
deb=$(ls "$out"/vistrel_*_*.deb)
echo "-- $(basename "$deb")"
failures=0
# fail WHAT: counts a failed check.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/vistrel ./usr/share/applications/vistrel.desktop \
  ./usr/share/icons/hicolor/256x256/apps/vistrel.png ./usr/share/icons/hicolor/48x48/apps/vistrel.png \
  ./usr/share/doc/vistrel/copyright ./usr/share/doc/vistrel/changelog.gz \
  ./usr/share/man/man1/vistrel.1.gz \
  ./usr/share/gnome-shell/extensions/vistrel@vistrel.invalid/extension.js \
  ./usr/share/gnome-shell/extensions/vistrel@vistrel.invalid/metadata.json \
  ./usr/share/vistrel/kwin/vistrel-companion.js | sort)
if [ "$contents" == "$expected" ]; then echo "ok: the files"; else
  fail "the package holds:"; echo "$contents" | sed 's/^/    /'
  echo "  wanted:"; echo "$expected" | sed 's/^/    /'
fi
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "Depends: $depends"
# The package names alone, one a line.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libx11-6 libxext6 libxfixes3 libxi6 libxrandr2 libxinerama1 \
  libqt6widgets6 libqt6gui6 libqt6core6 libqt6dbus6 libdeflate0 qt6-wayland libwayland-client0; do
  if grep -qxF "$library" <<<"$names"; then echo "ok: depends on $library"; else
    fail "no dependency on $library"
  fi
done
for field in "Package: vistrel" "Architecture: amd64" "Section: graphics" "Recommends: fonts-noto-cjk"; do
  grep -qF " $field" <<<"$info" && echo "ok: $field" || fail "no $field"
done

files=$out/files
dpkg-deb -x "$deb" "$files"
version=$(sed -n 's/^ Version: //p' <<<"$info")
logged=$(zcat "$files/usr/share/doc/vistrel/changelog.gz" | dpkg-parsechangelog -l- -SVersion)
[ "$logged" == "$version" ] && echo "ok: the changelog's last entry is $version" \
  || fail "the changelog's last entry is $logged, the package $version"
copyright=$files/usr/share/doc/vistrel/copyright
if head -1 "$copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  && grep -qxF "License: Expat" "$copyright"; then echo "ok: a machine-readable copyright naming the licence"
else fail "the copyright is not machine-readable or names no Expat (MIT) licence"; fi
# The manual page is made from --help: its synopsis is the packaged
# program's usage line.
usage=$("$files/usr/bin/vistrel" --help | sed -n '1s/^Usage: //p')
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$files/usr/share/man/man1/vistrel.1.gz" 2>&1)
if [ -n "$usage" ] && grep -qF -- "       $usage" <<<"$page"; then echo "ok: man shows the synopsis $usage"
else fail "man does not show the synopsis '$usage':"; echo "$page" | sed 's/^/    /'; fi
# The GNOME Shell companion answers only the program of this package.
extension=$files/usr/share/gnome-shell/extensions/vistrel@vistrel.invalid
allowed=$(/usr/bin/python3 -c 'import json, sys; m = json.load(open(sys.argv[1])); print(m["uuid"], m["vistrel-executable"])' \
  "$extension/metadata.json" 2>&1)
[ "$allowed" == "vistrel@vistrel.invalid /usr/bin/vistrel" ] && echo "ok: the extension's metadata names /usr/bin/vistrel" \
  || fail "the extension's metadata: $allowed"
# KWin lets the program it names (Exec: /usr/bin/vistrel) take pictures of
# the screen.
entry=$files/usr/share/applications/vistrel.desktop
if grep -qx "Exec=/usr/bin/vistrel" "$entry" && grep -qx "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" "$entry"
then echo "ok: the .desktop file authorizes vistrel for KWin's ScreenShot2"
else fail "the .desktop file does not authorize vistrel for KWin's ScreenShot2"; fi
desktop-file-validate "$files/usr/share/applications/vistrel.desktop" && echo "ok: the .desktop file is valid" \
  || fail "desktop-file-validate rejects the .desktop file"
if command -v lintian >/dev/null; then
  # Its warnings are shown, not failed on.
  if lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1; then echo "ok: no error from lintian"
  else fail "lintian:"; fi
  sed 's/^/    /' "$out/lintian.log"
else
  echo "-- lintian is not installed: the package is not checked against Debian's policy"
fi
[ "$failures" -eq 0 ]
