"""Hotkey to complete file on GNOME Wayland against the X11 press of the same
window, in one run: the real vistrel with its companion extension in a
headless GNOME Shell 43 (1600 x 1000 virtual monitor), a 1200 x 800 GTK 3
window with its menu open, Ctrl+F1 typed through mutter's RemoteDesktop;
beside it, on an Xvfb of the same size with openbox (x11_desktop.py), the
same vistrel and the same window through X11 with its menu open, Ctrl+F1
typed through XTest. The presses alternate between the two, each timed from
the key to the capture's name (given only once the file is complete), both
with --format png. Then `gnome-screenshot -w -f FILE` (an allowed caller of
the shell's screenshot service), timed from its start to its end.

Usage: gnome_hotkey_to_file.py BUILD_TREE VISTREL [PRESSES]   (20 by default)
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../tests/gnome_e2e'))
from gnome_session import GnomeSession, wait_for  # noqa: E402
import vistrel_e2e  # noqa: E402
from x11_desktop import X11Desktop  # noqa: E402

SCREEN = '1600x1000'
WINDOW = '1200x800'


def timed_capture(shots, extension, press):
    """Milliseconds from the press to a new complete capture in shots, and
    its size."""
    before = set(os.listdir(shots)) if os.path.isdir(shots) else set()
    start = time.perf_counter()
    press()
    while True:
        names = [f for f in os.listdir(shots) if f.endswith(extension) and f not in before] \
            if os.path.isdir(shots) else []
        if names:
            return (time.perf_counter() - start) * 1000, os.path.getsize(os.path.join(shots, names[0]))
        time.sleep(0.0005)


def x11_menu_window(desktop, built, extension):
    """vistrel and the window with its menu open on the X11 desktop; gives
    vistrel's capture folder."""
    shots = os.path.join(desktop.work, 'shots')
    desktop.spawn([built, '--dir', shots, '--format', extension])
    desktop.window_named('Form1')
    desktop.spawn(['/usr/bin/python3', os.path.join(vistrel_e2e.HERE, 'popup_window.py'), 'menu', WINDOW],
                  env=dict(desktop.env, GDK_BACKEND='x11'))
    _, (x, y, width, height) = desktop.window_named('Popups')
    print(f'-- X11: the window {width} x {height} at {x}, {y}')
    desktop.click(x + 20, y + 10)
    wait_for('its menu is open on X11', desktop.menu_open)
    return shots


def summary(times):
    return (f'median {statistics.median(times):.1f} ms (fastest {min(times):.1f}, slowest {max(times):.1f})')


def main():
    build_tree, built = sys.argv[1:3]
    presses = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    extension = 'png'
    with GnomeSession(build_tree, monitors=(SCREEN,)) as session, X11Desktop(SCREEN) as desktop:
        program, keys, shots, log = vistrel_e2e.start(session, built)
        process = session.spawn(['/usr/bin/python3', os.path.join(vistrel_e2e.HERE, 'popup_window.py'), 'menu',
                                 WINDOW], env=dict(session.env, GDK_BACKEND='wayland'))
        window = vistrel_e2e.focused_window(session, process, 'Popups')
        print(f'-- GNOME: the window {window["frame"]}')
        menu = vistrel_e2e.open_menu(session, keys, process, window, 20, 50)
        print(f'-- GNOME: its menu {menu["frame"]}')
        x11_shots = x11_menu_window(desktop, built, extension)
        gnome, x11, gnome_sizes, x11_sizes = [], [], [], []
        for n in range(presses + 1):
            taken = timed_capture(shots, extension, lambda: keys.combination('Control_L', 'F1'))
            taken_x11 = timed_capture(x11_shots, extension, lambda: desktop.press('Control_L', 'F1'))
            if n:  # the first of each is a warm-up
                gnome.append(taken[0])
                gnome_sizes.append(taken[1])
                x11.append(taken_x11[0])
                x11_sizes.append(taken_x11[1])
        still_open = [w for w in session.state()['windows'] if w['id'] == menu['id']]
        print(f'-- the menus still open after the presses: GNOME {bool(still_open)}, X11 {desktop.menu_open()}')
        reference = []
        for n in range(presses + 1):
            path = os.path.join(session.work, f'reference-{n}.png')
            start = time.perf_counter()
            subprocess.run(['gnome-screenshot', '-w', '-f', path], env=session.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elapsed = time.perf_counter() - start
            if not os.path.exists(path):
                raise SystemExit('gnome-screenshot wrote no file')
            if n:
                reference.append(elapsed * 1000)
        program.terminate()
        program.wait(30)
    ratio = statistics.median(gnome) / statistics.median(x11)
    print(f'vistrel on GNOME Wayland: {summary(gnome)}, {extension} {statistics.median(gnome_sizes) / 1024:.0f} KiB,'
          f' {presses} presses')
    print(f'vistrel on X11 (Xvfb, openbox): {summary(x11)}, {extension} {statistics.median(x11_sizes) / 1024:.0f} KiB,'
          f' {presses} presses')
    print(f'GNOME Wayland / X11: {ratio:.2f}x')
    print(f'gnome-screenshot -w -f: {summary(reference)}, {presses} runs;'
          f' vistrel on GNOME / gnome-screenshot: {statistics.median(gnome) / statistics.median(reference):.2f}x')


if __name__ == '__main__':
    main()
