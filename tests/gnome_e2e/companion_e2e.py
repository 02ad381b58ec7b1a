"""End-to-end tests of the GNOME Shell companion alone, each in its own
headless GNOME Shell 43 (gnome_session.py).

Usage: companion_e2e.py BUILD_TREE CLIENT CASE
  BUILD_TREE  the tree whose `cmake --install` puts the extension in place
  CLIENT      companion_client, copied by the allowed-caller cases to the
              path the installed metadata names
  CASE        load | access | grabs | menu.gtk | menu.qt | clipboard
"""
import io
import json
import os
import shutil
import subprocess
import sys

from gi.repository import Gio, GLib
from PIL import Image, ImageChops

from client_driver import CallError, CompanionClient
from gnome_session import COMPANION_UUID, Failure, GnomeSession, wait_for
from remote_input import RemoteInput

HERE = os.path.dirname(os.path.abspath(__file__))
PATH = '/org/vistrel/Companion'
INTERFACE = 'org.vistrel.Companion1'
ACCESS_DENIED = 'org.vistrel.Companion1.Error.AccessDenied'
NO_PRESS = 'org.vistrel.Companion1.Error.NoPress'


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f'ok: {what}')


def companion_exported(session):
    xml = session.bus.call_sync('org.gnome.Shell', PATH, 'org.freedesktop.DBus.Introspectable', 'Introspect',
                                None, GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    return f'interface name="{INTERFACE}"' in xml


def set_companion_enabled(session, enabled):
    """Has the shell enable() or disable() the companion, and waits until
    its object is on the bus or gone."""
    uuids = [COMPANION_UUID, 'probe@vistrel.invalid'] if enabled else ['probe@vistrel.invalid']
    subprocess.run(['gsettings', 'set', 'org.gnome.shell', 'enabled-extensions', str(uuids)],
                   env=session.env, check=True)
    wait_for(f'the companion is {"exported" if enabled else "gone"}',
             lambda: companion_exported(session) == enabled)


def allowed_client(session, client):
    """companion_client installed where the metadata says Vistrel is."""
    executable = session.companion_executable()
    os.makedirs(os.path.dirname(executable), exist_ok=True)
    shutil.copy(client, executable)
    return CompanionClient(session, executable)


# -- load ---------------------------------------------------------------------

def case_load(session, client):
    check(companion_exported(session), 'the companion is on the bus at /org/vistrel/Companion')
    check(session.extension_lines() == [], 'the shell logged nothing of the extension at load')
    # disable() then enable(): the object goes and comes back, still quiet.
    for state in (False, True):
        set_companion_enabled(session, state)
        check(True, f'the companion {"came back" if state else "left the bus"} with its extension')
    lines = session.extension_lines()
    check(lines == [], 'nothing logged by disable() and enable()' + ''.join('\n  ' + l for l in lines))


# -- access -------------------------------------------------------------------

def call_with_pipe(bus, method, args, signature, fd):
    fds = Gio.UnixFDList.new()
    index = fds.append(fd)
    values = [index if kind == 'h' else value for kind, value in zip(signature, args)]
    return bus.call_with_unix_fd_list_sync('org.gnome.Shell', PATH, INTERFACE, method,
                                           GLib.Variant(f'({signature})', values), None,
                                           Gio.DBusCallFlags.NONE, 10000, fds, None)


# Every method with arguments of the right types: the caller check comes
# before anything else, so none of them may do anything for a stranger.
METHODS = [
    ('Hello', '', []),
    ('GrabAccelerator', 's', ['<Control>F1']),
    ('UngrabAccelerator', 'u', [1]),
    ('ReadScreen', 's', ['token']),
    ('GrabArea', 'siiiih', ['token', 0, 0, 10, 10, None]),
    ('SetClipboard', 'sh', ['token', None]),
]


def remote_error(error):
    return Gio.DBusError.get_remote_error(error)


def case_access(session, client):
    # A stranger that is a python interpreter, on a connection of its own.
    stranger = Gio.DBusConnection.new_for_address_sync(
        session.env['DBUS_SESSION_BUS_ADDRESS'],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    for method, signature, args in METHODS:
        reading, writing = os.pipe()
        try:
            call_with_pipe(stranger, method, args, signature, writing)
            raise Failure(f'{method} answered a python caller')
        except GLib.Error as e:
            check(remote_error(e) == ACCESS_DENIED, f'{method} from python: {remote_error(e)}')
        finally:
            os.close(reading)
            os.close(writing)
    stranger.close_sync(None)
    # gdbus, another program.
    out = subprocess.run(['gdbus', 'call', '--session', '--dest', 'org.gnome.Shell', '--object-path', PATH,
                          '--method', f'{INTERFACE}.Hello'], env=session.env, capture_output=True, text=True)
    check(out.returncode != 0 and ACCESS_DENIED in out.stderr, f'Hello from gdbus: {out.stderr.strip()}')
    # The very program that will be allowed, but from another path: the
    # path is what counts.
    elsewhere = CompanionClient(session, client)
    try:
        elsewhere.ask('hello')
        raise Failure('companion_client outside the configured path was answered')
    except CallError as e:
        check(e.name == ACCESS_DENIED, f'companion_client at {client}: {e.name}')
    allowed = allowed_client(session, client)
    version, shell = allowed.ask('hello').split()
    check(version == '2', f'Hello from {session.companion_executable()} gives version {version}')
    check(shell == subprocess.run(['gnome-shell', '--version'], capture_output=True, text=True)
          .stdout.split()[-1], f'and the shell version {shell}')


# -- grabs --------------------------------------------------------------------

# Held by the shell or mutter here (Alt+Tab, Super+S, Alt+F2, Ctrl+Alt+T
# is not bound: it stays out), or no key at all.
REFUSED = ['<Alt>Tab', '<Super>s', '<Alt>F2', '<Control>NoSuchKey', '']


def case_grabs(session, client):
    first = allowed_client(session, client)
    action = int(first.ask('grab <Control>F1'))
    check(action != 0, f'<Control>F1 is granted (id {action})')
    check(first.ask('grab <Control>F1') == '0', 'the same combination a second time is refused')
    for accelerator in REFUSED:
        check(first.ask(f'grab {accelerator}') == '0', f'{accelerator or "an empty text"} is refused')
    # Pressed reaches the connection that grabbed, and only it.
    second = CompanionClient(session, session.companion_executable())
    keys = RemoteInput(session)
    keys.combination('Control_L', 'F1')
    pressed, token = first.wait_for_press(0)
    check(pressed == action and len(token) >= 32, f'Pressed({pressed}, {token}) arrived')
    second.ask('hello')  # the shell's later reply comes after any signal it sent before
    check(second.presses == [], 'no other connection got it')
    check(second.ask(f'ungrab {action}') == 'false', 'another connection cannot release the grab')
    # The grabbing connection leaves: its grab goes with it.
    first.quit()
    wait_for('the combination is free once its grabber left',
             lambda: int(second.ask('grab <Control>F1')) != 0)
    check(True, 'the grab was released when its connection left the bus')
    action = int(second.ask('grab <Control>F2'))
    check(second.ask(f'ungrab {action}') == 'true', 'UngrabAccelerator releases a grab')
    check(second.ask(f'ungrab {action}') == 'false', 'and only once')
    check(int(second.ask('grab <Control>F2')) != 0, 'the combination is free again')
    # disable() lets go of every grab: after it and enable(), both
    # combinations the second client held are free.
    set_companion_enabled(session, False)
    set_companion_enabled(session, True)
    for accelerator in ('<Control>F1', '<Control>F2'):
        check(int(second.ask(f'grab {accelerator}')) != 0, f'{accelerator} is free after disable()')


# -- menu ---------------------------------------------------------------------

# Meta.WindowType's values, as the probe reports them.
TYPE_NAMES = {0: 'NORMAL', 3: 'DIALOG', 4: 'MODAL_DIALOG', 9: 'DROPDOWN_MENU'}


def window_of(state, predicate, what):
    found = [w for w in state['windows'] if predicate(w)]
    if len(found) != 1:
        return None
    return found[0]


def ltrb(frame):
    x, y, w, h = frame
    return [x, y, x + w, y + h]


def decode(png):
    return Image.open(io.BytesIO(png) if isinstance(png, bytes) else png).convert('RGBA')


def png_files(data):
    """The whole PNG files lying one after another in data, each ended by its
    IEND chunk."""
    files, start, at = [], 0, 8
    while at < len(data):
        length, kind = int.from_bytes(data[at:at + 4], 'big'), data[at + 4:at + 8]
        at += 12 + length
        if kind == b'IEND':
            files.append(data[start:at])
            start, at = at, at + 8
    if start != len(data):
        raise Failure(f'{len(data) - start} bytes after the last whole PNG')
    return files


def decode_bands(path):
    """GrabArea's picture: PNG bands of the area's width, top to bottom."""
    with open(path, 'rb') as f:
        bands = [decode(band) for band in png_files(f.read())]
    if len({band.width for band in bands}) != 1:
        raise Failure(f'bands of different widths: {[band.size for band in bands]}')
    picture = Image.new('RGBA', (bands[0].width, sum(band.height for band in bands)))
    top = 0
    for band in bands:
        picture.paste(band, (0, top))
        top += band.height
    return picture


def largest_difference(a, b):
    return max(max(channel) for channel in zip(*ImageChops.difference(a, b).getdata()))


def same_outside(a, b, box):
    """a equals b in every pixel outside box (None: everywhere)."""
    if box is not None:
        a, b = a.copy(), b.copy()
        for picture in (a, b):
            picture.paste((0, 0, 0, 0), box)
    return a.tobytes() == b.tobytes()


def qt_menus_example():
    files = subprocess.run(['dpkg', '-L', 'qtbase5-examples'], capture_output=True, text=True).stdout.split()
    return next(f for f in files if f.endswith('/mainwindows/menus/menus'))


# A program with a menu bar on Wayland: how to start it, and where its
# first menu's title is from its window's top left (under the title bar it
# draws itself).
MENU_PROGRAMS = {
    # gtk3-demo shows its main window, then the demo's own, transient for it.
    'gtk': (lambda: ['gtk3-demo', '--run', 'menus'], {'GDK_BACKEND': 'wayland'}, (20, 50)),
    'qt': (lambda: [qt_menus_example()], {'QT_QPA_PLATFORM': 'wayland'}, (20, 40)),
}


def steady_pictures(session, vistrel, token, box):
    """GrabArea's picture of box, with the shell's screenshots of it with and
    without the pointer, when the screen did not change from the screenshot
    before the grab to the one after it (a program may still be drawing);
    else None."""
    x1, y1, x2, y2 = box
    shots = [decode(session.screenshot(os.path.join(session.work, f'{name}.png'), cursor=cursor)).crop(box)
             for name, cursor in (('before', True), ('without-pointer', False))]
    path = os.path.join(session.work, f'area-{x1}-{y1}.png')
    done = vistrel.ask(f'area {token} {x1} {y1} {x2 - x1} {y2 - y1} {path}').split()[0]
    if done != 'true':
        raise Failure(f'GrabArea of {box} answered {done}')
    after = decode(session.screenshot(os.path.join(session.work, 'after.png'), cursor=True)).crop(box)
    if after.tobytes() != shots[0].tobytes():
        return None
    return decode_bands(path), shots[0], shots[1]


def case_menu(session, client, program):
    command, environment, (dx, dy) = MENU_PROGRAMS[program]
    vistrel = allowed_client(session, client)
    action = int(vistrel.ask('grab <Control>F1'))
    keys = RemoteInput(session)
    demo = session.spawn(command(), env=dict(session.env, **environment))
    window = wait_for('the window "Menus" is shown and focused', lambda: (lambda s: window_of(
        s, lambda w: w['pid'] == demo.pid and w['title'] == 'Menus' and w['id'] == s['focus'], 'demo'))(
            session.state()))
    print(f'-- the window: {window}')
    # A click on the first title of its menu bar opens that menu: it then
    # holds the popup grab.
    wx, wy, _, _ = window['frame']
    keys.move_to(wx + dx, wy + dy)
    keys.click()
    menu = wait_for('its menu is open', lambda: window_of(
        session.state(), lambda w: w['pid'] == demo.pid and w['type'] == 9, 'menu'))
    print(f'-- its menu: {menu}')
    # A program answers the pointer's entering its surface with a sprite;
    # one that was busy (Qt opening its menu) may answer with a stale serial,
    # which the shell ignores, and show none: the pointer leaves and comes
    # back until it has one.
    def pointer_has_sprite():
        if session.state()['sprite']:
            return True
        keys.move_to(1279, 799)
        keys.move_to(wx + dx, wy + dy)
        return False
    wait_for('the program has given the pointer its sprite', pointer_has_sprite)

    keys.combination('Control_L', 'F1')
    pressed, token = vistrel.wait_for_press(0)
    check(pressed == action, f'Pressed({pressed}) arrived while the menu held its grab')

    # The reading against the probe's view just before and just after it,
    # taken again until nothing changed meanwhile (a program may still be
    # mapping or restacking a window).
    def steady_reading():
        before = session.state()
        reading = json.loads(vistrel.ask(f'read {token}'))
        after = session.state()
        return (reading, after) if before == after else None
    reading, after = wait_for('the windows hold still around a reading', steady_reading)
    check(window_of(after, lambda w: w['id'] == menu['id'], 'menu') is not None, 'the menu is still open')
    check(reading['desktop'] == [0, 0, 1280, 800] and reading['monitors'] == [[0, 0, 1280, 800]],
          f'desktop and monitors {reading["desktop"]} {reading["monitors"]}')
    check(reading['cursor'] == after['pointer'], f'cursor {reading["cursor"]} where the pointer is')
    check(reading['focus'] == after['focus'], f'focus {reading["focus"]}')
    listed, stacked = [w['id'] for w in reading['windows']], [w['id'] for w in reversed(after['windows'])]
    check(listed == stacked, f'the windows topmost first, as the shell stacks them: {listed} {stacked}')
    by_id = {w['id']: w for w in reading['windows']}
    # As the probe saw them around the reading (a menu may be laid out again
    # after it first shows).
    window, menu = ({w['id']: w for w in after['windows']}[w['id']] for w in (window, menu))
    for seen, decorated, shown in ((window, True, True), (menu, False, True)):
        listed = by_id[seen['id']]
        kind = TYPE_NAMES[seen['type']]
        expected = {'id': seen['id'], 'pid': demo.pid, 'type': kind, 'frame': ltrb(seen['frame']),
                    'shown': shown, 'decorated': decorated, 'transientFor': listed['transientFor']}
        check(listed == expected, f'{kind} {listed}')
    check(by_id[menu['id']]['transientFor'] in (0, window['id']), 'the menu belongs to the window or to none')

    # The area of the window with its menu, the screen below the top bar and
    # around the pointer: each equal to the shell's screenshot with the
    # pointer, and the pointer really drawn (the same screenshot without it
    # differs there).
    wx1, wy1, wx2, wy2 = ltrb(window['frame'])
    mx1, my1, mx2, my2 = ltrb(menu['frame'])
    px, py = after['pointer']
    areas = {
        'window and menu': (min(wx1, mx1), min(wy1, my1), max(wx2, mx2), max(wy2, my2)),
        # The top bar's clock may turn between two pictures: all below it.
        'the screen below the top bar': (0, after['panel'][3], 1280, 800),
        'around the pointer': (px - 4, py - 4, px + 28, py + 28),
    }
    for name, (x1, y1, x2, y2) in areas.items():
        box = max(x1, 0), max(y1, 0), min(x2, 1280), min(y2, 800)
        picture, wanted, without = wait_for(f'a picture of {name} between two equal screenshots',
                                            lambda: steady_pictures(session, vistrel, token, box))
        x1, y1, x2, y2 = box
        check(picture.size == (x2 - x1, y2 - y1), f'GrabArea {name} ({x1}, {y1}, {x2 - x1} x {y2 - y1})')
        # Where the shell's two pictures differ is the pointer's sprite; its
        # blended edge may round one level apart between the two ways the
        # shell composites it, every other pixel is the same.
        sprite = ImageChops.difference(wanted.convert('RGB'), without.convert('RGB')).getbbox()
        check(same_outside(picture, wanted, sprite), '  equal to the shell\'s own screenshot of that area')
        if x1 <= px < x2 and y1 <= py < y2:
            check(sprite is not None, '  which shows the pointer')
            check(largest_difference(picture.crop(sprite), wanted.crop(sprite)) <= 1,
                  f'  the pointer drawn as the shell draws it (sprite at {sprite})')

    # Token rules: only the newest press's token opens the screen.
    for command in (f'read {token}x', f'area not-{token} 0 0 10 10 {session.work}/refused.png'):
        try:
            vistrel.ask(command)
            raise Failure(f'{command} was answered')
        except CallError as e:
            check(e.name == NO_PRESS, f'{command.split()[0]} with a wrong token: {e.name}')
    keys.combination('Control_L', 'F1')
    _, newer = vistrel.wait_for_press(1)
    check(newer != token, 'every press has a token of its own')
    try:
        vistrel.ask(f'read {token}')
        raise Failure('the older token was answered')
    except CallError as e:
        check(e.name == NO_PRESS, f'the older token after a newer press: {e.name}')
    json.loads(vistrel.ask(f'read {newer}'))
    check(True, 'the newer token reads the screen')
    check(window_of(session.state(), lambda w: w['id'] == menu['id'], 'menu') is not None,
          'the menu is still open after the second press')
    # Still a live menu holding the keyboard: Escape closes it.
    keys.combination('Escape')
    wait_for('Escape closes the menu', lambda: window_of(session.state(), lambda w: w['id'] == menu['id'],
                                                          'menu') is None)
    check(True, 'the menu took Escape and closed')


# -- clipboard ----------------------------------------------------------------

def case_clipboard(session, client):
    vistrel = allowed_client(session, client)
    vistrel.ask('grab <Control>F1')
    keys = RemoteInput(session)
    keys.combination('Control_L', 'F1')
    _, token = vistrel.wait_for_press(0)
    # A picture of the screen, from the shell's own screenshot service.
    picture = session.screenshot(os.path.join(session.work, 'screen.png'), cursor=False)
    not_png = os.path.join(session.work, 'not.png')
    with open(not_png, 'wb') as f:
        f.write(b'GIF89a' + bytes(100))
    check(vistrel.ask(f'clip {token} {not_png}') == 'false', 'SetClipboard refuses what is not PNG')
    try:
        vistrel.ask(f'clip x{token} {picture}')
        raise Failure('SetClipboard answered a wrong token')
    except CallError as e:
        check(e.name == NO_PRESS, f'SetClipboard with a wrong token: {e.name}')
    check(vistrel.ask(f'clip {token} {picture}') == 'true', 'SetClipboard takes the PNG')
    vistrel.quit()
    # A program that pastes after the caller has gone.
    pasted = os.path.join(session.work, 'pasted.png')
    reader = session.spawn(['/usr/bin/python3', os.path.join(HERE, 'clipboard_reader.py'), pasted],
                           env=dict(session.env, GDK_BACKEND='wayland'))
    check(reader.wait(60) == 0, 'a Wayland program pasted')
    with open(pasted, 'rb') as f, open(picture, 'rb') as g:
        check(f.read() == g.read(), 'the very PNG, after its caller has left')


CASES = {'clipboard': case_clipboard, 'load': case_load, 'access': case_access, 'grabs': case_grabs,
         'menu.gtk': lambda session, client: case_menu(session, client, 'gtk'),
         'menu.qt': lambda session, client: case_menu(session, client, 'qt')}


def main():
    build_tree, client, case = sys.argv[1:4]
    with GnomeSession(build_tree) as session:
        CASES[case](session, client)
    print(f'PASS: {case}')


if __name__ == '__main__':
    try:
        main()
    except Failure as e:
        print(f'FAIL: {e}')
        sys.exit(1)
