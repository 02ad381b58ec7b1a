#!/usr/bin/env bash
# Makes the PNG bench's screenshots: real programs on a private Xvfb with
# openbox, shot with ImageMagick's import. Kept in the repository so every
# run measures the same pictures; run this again only to replace them.
#   desktop-1080p   GTK 3's demo and its builder demo, an xterm with text, the builder
#                   demo's File menu open, on a plain background
#   photo-1080p     a photograph as wallpaper (Storm.jpg from Debian's
#                   mate-backgrounds, by Sergey Nazarov, GPL-2+) with a small
#                   xterm on it
#   terminal-1080p  a full-screen xterm with a long listing
#   desktop-4k      3840x2160: GTK 3 demos, the Qt 5 menus example with a menu
#                   open, xterms, on a plain background
# Needs: Xvfb, openbox, xterm, gtk-3-examples, qtbase5-examples, xdotool,
# imagemagick, mate-backgrounds (only its one photo; apt-get download will do).
# Usage: take.sh [PHOTO.jpg]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
photo=${1:-/usr/share/backgrounds/mate/nature/Storm.jpg}
export VISTREL_ROOT=$root
# shellcheck source=../../tests/x11_e2e/lib.sh
source "$root/tests/x11_e2e/lib.sh"
MENUS=/usr/lib/x86_64-linux-gnu/qt5/examples/widgets/mainwindows/menus/menus

shoot() {  # NAME: the whole screen
  sleep 2
  import -window root "$X11_WORK/$1.png"
  convert "$X11_WORK/$1.png" -strip "PNG24:$here/$1.png"
  echo "$here/$1.png"
}

win() {  # CLASS: the newest visible window of that class, once it is there
  x11_wait_for "a $1 window" xdotool search --onlyvisible --class "$1"
  xdotool search --onlyvisible --class "$1" | tail -1
}

close_all() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    xdotool windowkill "$id" 2>/dev/null || true
  done
  sleep 1
}

screen_1080p() {
  x11_setup 1920x1080x24
  xsetroot -solid '#3a6ea5'

  x11_spawn gtk3-demo
  demo=$(win gtk3-demo)
  xdotool windowsize "$demo" 900 700 windowmove "$demo" 60 40
  x11_spawn gtk3-demo --run builder
  sleep 2
  builder=$(win gtk3-demo)
  xdotool windowmove "$builder" 300 500
  x11_spawn xterm -geometry 100x40+1000+300 -fa 'DejaVu Sans Mono' -fs 10 \
    -e sh -c 'ls -l /usr/bin | head -60; man -P cat ls 2>/dev/null | head -40; exec sleep 1000'
  sleep 2
  # The builder demo's File menu, opened with the mouse.
  xdotool mousemove 320 530 click 1
  sleep 1
  shoot desktop-1080p
  xdotool key Escape
  close_all

  convert "$photo" -resize '1920x1080^' -gravity center -extent 1920x1080 "$X11_WORK/wall.png"
  display -window root "$X11_WORK/wall.png"
  x11_spawn xterm -geometry 80x24+1100+560 -e sh -c 'uname -a; df -h; exec sleep 1000'
  sleep 2
  shoot photo-1080p
  close_all

  xsetroot -solid black
  x11_spawn xterm -geometry 238x70+0+0 -fa 'DejaVu Sans Mono' -fs 10 \
    -e sh -c 'ls -la --color=always /usr/lib/x86_64-linux-gnu | head -300; exec sleep 1000'
  sleep 2
  shoot terminal-1080p
}

screen_4k() {
  x11_setup 3840x2160x24
  xsetroot -solid '#2d5c2d'
  x11_spawn gtk3-demo
  demo=$(win gtk3-demo)
  xdotool windowsize "$demo" 1400 1000 windowmove "$demo" 100 100
  x11_spawn gtk3-demo --run builder
  sleep 2
  builder=$(win gtk3-demo)
  xdotool windowsize "$builder" 1000 800 windowmove "$builder" 1700 120
  x11_spawn xterm -geometry 160x60+200+1200 -fa 'DejaVu Sans Mono' -fs 11 \
    -e sh -c 'ls -l /usr/share/doc | head -200; exec sleep 1000'
  x11_spawn "$MENUS"
  menus=$(win menus)
  xdotool windowsize "$menus" 900 700 windowmove "$menus" 2600 1300
  sleep 2
  # Its File menu, opened with the mouse.
  xdotool mousemove 2625 1340 click 1
  sleep 1
  shoot desktop-4k
}


case ${2:-all} in
  1080p) screen_1080p ;;
  4k) screen_4k ;;
  all) (screen_1080p) && (screen_4k) ;;
esac
