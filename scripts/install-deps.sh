#!/usr/bin/env bash
# Installs what building and testing Vistrel needs on Debian 12, as root.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ googletest libgtest-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick python3 python3-pil hyperfine
  fonts-noto-cjk
  libx11-dev libxext-dev libxfixes-dev libxi-dev libxrandr-dev libxinerama-dev x11-xserver-utils qt6-base-dev qt6-qpa-plugins libfontconfig-dev
  openbox xterm gtk-3-examples qtbase5-examples scrot maim firefox-esr
  python3-xlib xclip libxtst-dev libx11-xcb-dev python3-gi gir1.2-gtk-3.0
  metacity mutter marco muffin mate-settings-daemon-common cinnamon-settings-daemon dbus-daemon xfwm4 xfconf
  clang libclang-rt-14-dev
  libpng-dev libdeflate-dev pngcheck dpkg-dev lintian
  help2man desktop-file-utils man-db
  gnome-shell mutter gjs libglib2.0-bin libglib2.0-dev gir1.2-glib-2.0 qtwayland5 qt6-wayland
  kwin-wayland libkf5service-bin qdbus-qt5 plasma-wayland-protocols libwayland-dev libwayland-bin python3-dbus
  libgl1-mesa-dri libegl-mesa0 kwin-style-breeze qtchooser kde-spectacle wl-clipboard
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
