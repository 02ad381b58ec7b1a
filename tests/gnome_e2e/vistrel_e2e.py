"""The real vistrel against the real companion extension, in a headless GNOME
Shell 43 of its own (gnome_session.py): started with the extension turned
off, it turns it on; Ctrl+F1 pressed while a GTK 3 menu holds its popup
grab gives a PNG of the window and its menu equal to the shell's own
screenshot there and white elsewhere, leaves the menu open, and puts the
same picture on the clipboard for a Wayland program to paste.

Usage: vistrel_e2e.py BUILD_TREE VISTREL
"""
import os
import shutil
import subprocess
import sys

from PIL import Image, ImageChops

from gnome_session import COMPANION_UUID, PROBE_UUID, Failure, GnomeSession, wait_for
from remote_input import RemoteInput

HERE = os.path.dirname(os.path.abspath(__file__))
DROPDOWN_MENU = 9


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f'ok: {what}')


def companion_exported(session):
    from gi.repository import Gio, GLib
    xml = session.bus.call_sync('org.gnome.Shell', '/org/vistrel/Companion', 'org.freedesktop.DBus.Introspectable',
                                'Introspect', None, GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 10000,
                                None).unpack()[0]
    return 'interface name="org.vistrel.Companion1"' in xml


def only(state, predicate):
    found = [w for w in state['windows'] if predicate(w)]
    return found[0] if len(found) == 1 else None


def ltrb(frame):
    x, y, w, h = frame
    return (x, y, x + w, y + h)


def inside(x, y, box):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def run(session, built):
    # The installed extension answers the vistrel of its installation alone.
    vistrel = session.companion_executable()
    os.makedirs(os.path.dirname(vistrel), exist_ok=True)
    shutil.copy(built, vistrel)
    keys = RemoteInput(session)
    subprocess.run(['gsettings', 'set', 'org.gnome.shell', 'enabled-extensions', f"['{PROBE_UUID}']"],
                   env=session.env, check=True)
    wait_for('the companion is turned off', lambda: not companion_exported(session))

    shots = os.path.join(session.work, 'shots')
    log = os.path.join(session.work, 'vistrel.log')
    program = session.spawn([vistrel, '--dir', shots, '--format', 'png'],
                            env=dict(session.env, XDG_CURRENT_DESKTOP='GNOME'), log=log)
    # Focused first: a window that takes the focus later would take it from
    # the demo's.
    wait_for('vistrel\'s window is shown and focused', lambda: (lambda s: only(
        s, lambda w: w['pid'] == program.pid and w['id'] == s['focus']))(session.state()))
    with open(log) as f:
        said = f.read()
    check(f'enabling the GNOME Shell extension {COMPANION_UUID}' in said, 'vistrel turned the extension on')
    check(companion_exported(session), 'the companion is on the bus again')
    check(program.poll() is None, 'vistrel runs')

    demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='wayland'))
    window = wait_for('the GTK menus demo is focused', lambda: (lambda s: only(
        s, lambda w: w['pid'] == demo.pid and w['title'] == 'Menus' and w['id'] == s['focus']))(session.state()))
    wx, wy, _, _ = window['frame']
    keys.move_to(wx + 20, wy + 50)
    keys.click()
    menu = wait_for('its menu is open', lambda: only(
        session.state(), lambda w: w['pid'] == demo.pid and w['type'] == DROPDOWN_MENU))

    keys.combination('Control_L', 'F1')
    # The capture is named only once it is complete.
    names = wait_for('a capture is saved', lambda: [n for n in os.listdir(shots) if n.endswith('.png')])
    check(len(names) == 1, f'one capture: {names}')
    state = session.state()
    check(only(state, lambda w: w['id'] == menu['id']) is not None, 'the menu is still open')
    screen = Image.open(session.screenshot(os.path.join(session.work, 'screen.png'), cursor=True)).convert('RGB')
    bare = Image.open(session.screenshot(os.path.join(session.work, 'bare.png'), cursor=False)).convert('RGB')
    # Where the two screenshots differ is the pointer's sprite: the shell
    # blends its edge one level apart between its two ways of drawing it.
    sprite = ImageChops.difference(screen, bare).getbbox()
    check(sprite is not None, f'the shell draws the pointer at {sprite}')
    capture = Image.open(os.path.join(shots, names[0])).convert('RGB')
    boxes = [ltrb(window['frame']), ltrb(menu['frame'])]
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    check(capture.size == (right - left, bottom - top), f'the capture is the window with its menu: {capture.size}')
    wrong = 0
    pointer_drawn = False
    for y in range(capture.size[1]):
        for x in range(capture.size[0]):
            sx, sy = x + left, y + top
            wanted = screen.getpixel((sx, sy)) if any(inside(sx, sy, b) for b in boxes) else (255, 255, 255)
            got = capture.getpixel((x, y))
            on_sprite = inside(sx, sy, sprite) and any(inside(sx, sy, b) for b in boxes)
            if on_sprite and got != bare.getpixel((sx, sy)):
                pointer_drawn = True
            allowed = 1 if on_sprite else 0
            if max(abs(a - b) for a, b in zip(got, wanted)) > allowed:
                print(f'-- ({sx}, {sy}): {got}, the screen {wanted}')
                wrong += 1
    check(wrong == 0, f'the screen inside the window and the menu, white elsewhere ({wrong} pixels differ)')
    check(pointer_drawn, 'the pointer is in the capture')

    # The clipboard: a Wayland program pastes the same picture.
    keys.combination('Escape')
    wait_for('the menu is closed', lambda: only(session.state(), lambda w: w['id'] == menu['id']) is None)
    pasted = os.path.join(session.work, 'pasted.png')
    reader = session.spawn(['/usr/bin/python3', os.path.join(HERE, 'clipboard_reader.py'), pasted],
                           env=dict(session.env, GDK_BACKEND='wayland'))
    check(reader.wait(60) == 0, 'a Wayland program pasted')
    check(list(Image.open(pasted).convert('RGB').getdata()) == list(capture.getdata()),
          'the clipboard holds the capture')

    program.terminate()
    status = program.wait(30)
    with open(log) as f:
        said = f.read()
    check(status == 0, f'vistrel ends with 0 on SIGTERM (exit {status}; it said:\n{said})')
    if os.environ.get('VISTREL_E2E_SHOW_LOG') == '1':
        print(said)


def main():
    build_tree, built = sys.argv[1:3]
    with GnomeSession(build_tree) as session:
        run(session, built)
    print('PASS')


if __name__ == '__main__':
    try:
        main()
    except Failure as e:
        print(f'FAIL: {e}')
        sys.exit(1)
