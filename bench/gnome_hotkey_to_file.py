"""Hotkey to complete file on GNOME Wayland: the real vistrel with its
companion extension in a headless GNOME Shell 43 (1600 x 1000 virtual
monitor), a 1200 x 800 GTK 3 window with its menu open; Ctrl+F1 typed
through mutter's RemoteDesktop, timed from the key to the capture's name
(given only once the file is complete). Against it in the same run,
`gnome-screenshot -w -f FILE` (an allowed caller of the shell's screenshot
service), timed from its start to its end with the file written.

Usage: gnome_hotkey_to_file.py BUILD_TREE VISTREL [PRESSES]   (20 by default)
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../tests/gnome_e2e'))
from gnome_session import GnomeSession  # noqa: E402
import vistrel_e2e  # noqa: E402


def main():
    build_tree, built = sys.argv[1:3]
    presses = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    with GnomeSession(build_tree, monitors=('1600x1000',)) as session:
        program, keys, shots, log = vistrel_e2e.start(session, built)
        process = session.spawn(['/usr/bin/python3', os.path.join(vistrel_e2e.HERE, 'popup_window.py'), 'menu',
                                 '1200x800'], env=dict(session.env, GDK_BACKEND='wayland'))
        window = vistrel_e2e.focused_window(session, process, 'Popups')
        print(f'-- the window: {window["frame"]}')
        menu = vistrel_e2e.open_menu(session, keys, process, window, 20, 50)
        print(f'-- its menu: {menu["frame"]}')
        times, sizes = [], []
        for n in range(presses + 1):
            before = set(os.listdir(shots)) if os.path.isdir(shots) else set()
            start = time.perf_counter()
            keys.combination('Control_L', 'F1')
            while True:
                names = [f for f in os.listdir(shots) if f.endswith('.png') and f not in before] \
                    if os.path.isdir(shots) else []
                if names:
                    break
                time.sleep(0.0005)
            elapsed = time.perf_counter() - start
            if n:  # the first is a warm-up
                times.append(elapsed * 1000)
                sizes.append(os.path.getsize(os.path.join(shots, names[0])))
        check_open = [w for w in session.state()['windows'] if w['id'] == menu['id']]
        print(f'-- the menu still open after the presses: {bool(check_open)}')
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
    print(f'vistrel: median {statistics.median(times):.1f} ms (fastest {min(times):.1f}, slowest {max(times):.1f}),'
          f' PNG {statistics.median(sizes) / 1024:.0f} KiB, {presses} presses')
    print(f'gnome-screenshot -w -f: median {statistics.median(reference):.1f} ms (fastest {min(reference):.1f},'
          f' slowest {max(reference):.1f}), {presses} runs')


if __name__ == '__main__':
    main()
