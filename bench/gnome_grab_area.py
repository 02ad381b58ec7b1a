"""GrabArea of the GNOME Shell companion in a headless GNOME Shell 43: the
time from the call to the end of the picture (its PNG bands) in the pipe, and the shell's
resident memory over many captures.

Usage: gnome_grab_area.py BUILD_TREE COMPANION_CLIENT [COUNT] [WIDTH HEIGHT]
(BUILD_TREE: a native tree with companion_client built; the defaults are
200 captures of 1200 x 800 at the top left, a GTK window and its menu open.)
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../tests/gnome_e2e'))
from companion_e2e import allowed_client  # noqa: E402
from gnome_session import GnomeSession, wait_for  # noqa: E402
from remote_input import RemoteInput  # noqa: E402


def resident_kib(pid):
    with open(f'/proc/{pid}/status') as f:
        return next(int(line.split()[1]) for line in f if line.startswith('VmRSS:'))


def main():
    build_tree, client = sys.argv[1:3]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    width, height = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (1200, 800)
    with GnomeSession(build_tree) as session:
        shell = session._processes[0].pid
        vistrel = allowed_client(session, client)
        action = int(vistrel.ask('grab <Control>F1'))
        keys = RemoteInput(session)
        demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='wayland'))
        window = wait_for('the demo window is focused', lambda: (lambda s: next(
            (w for w in s['windows'] if w['title'] == 'Menus' and w['id'] == s['focus']), None))(session.state()))
        keys.move_to(window['frame'][0] + 20, window['frame'][1] + 50)
        keys.click()
        wait_for('its menu', lambda: any(w['type'] == 9 for w in session.state()['windows']))
        picture = os.path.join(session.work, 'area.png')
        times, memory, presses = [], [], 0
        for i in range(count):
            # A token lasts 10 s: a fresh press now and then.
            if i % 50 == 0:
                keys.combination('Control_L', 'F1')
                pressed, token = vistrel.wait_for_press(presses)
                presses += 1
                assert pressed == action
            done, size, micros = vistrel.ask(f'area {token} 0 0 {width} {height} {picture}').split()
            assert done == 'true'
            times.append(int(micros) / 1000)
            memory.append(resident_kib(shell))
        print(f'GrabArea {width} x {height}, {count} calls, PNG {int(size) // 1024} KiB')
        print(f'  first {times[0]:.1f} ms, median {statistics.median(times):.1f} ms, '
              f'median of the last half {statistics.median(times[count // 2:]):.1f} ms, max {max(times):.1f} ms')
        print(f'  the shell resident: {memory[0] // 1024} MiB after the first, '
              f'{memory[count // 2] // 1024} MiB at half, {memory[-1] // 1024} MiB after the last')


if __name__ == '__main__':
    main()
