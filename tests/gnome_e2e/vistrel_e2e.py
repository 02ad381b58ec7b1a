"""The real vistrel against the real companion extension, in a headless GNOME
Shell 43 of its own (gnome_session.py): started with the extension turned
off, it turns it on; Ctrl+F1 pressed while a GTK 3 menu holds its popup
grab gives a PNG of the window and its menu equal to the shell's own
screenshot there and white elsewhere, leaves the menu open, and puts the
same picture on the clipboard for a Wayland program to paste; turned off
while vistrel runs, the extension's going is said in a box.

The same capture, compared the same way, with other popups open: the Qt 5
menus example's menu, a GTK 3 menu with its submenu, a GTK 3 combo box's
list reaching past its window, a GTK 3 tooltip; and of X11 programs through
the shell's Xwayland: GTK 3's menu, xterm's. On two monitors side by side,
the second smaller: a window with its menu on the second, and one across
both that reaches below the second, whose part no monitor shows is white.

The hotkey: --hotkey Ctrl+Shift+F2 captures; Ctrl+Shift+F2 chosen with the
field and "変更" captures, is written to vistrel.conf and held by the next
start; a combination the desktop takes before "変更" gives the usual box and
Ctrl+F1 still captures; the extension turned off and on again while vistrel
runs (as GNOME's Extensions app does it): Ctrl+F1 captures again.

Usage: vistrel_e2e.py BUILD_TREE VISTREL CASE
  CASE  menu.gtk | menu.qt | submenu.gtk | combo.gtk | tooltip.gtk |
        menu.x11.gtk | menu.x11.xterm | monitor.second | monitor.across |
        hotkey.given | hotkey.kept | hotkey.refused | hotkey.back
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
POPUP_MENU = 10
OVERRIDE_OTHER = 15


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


def intersection(a, b):
    cut = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return cut if cut[0] < cut[2] and cut[1] < cut[3] else None


def start(session, built, arguments=()):
    """vistrel installed where the extension answers it, started with the
    extension turned off: it turns it on and shows its window, focused."""
    # The installed extension answers the vistrel of its installation alone.
    vistrel = session.companion_executable()
    os.makedirs(os.path.dirname(vistrel), exist_ok=True)
    shutil.copy(built, vistrel)
    keys = RemoteInput(session)
    subprocess.run(['gsettings', 'set', 'org.gnome.shell', 'enabled-extensions', f"['{PROBE_UUID}']"],
                   env=session.env, check=True)
    wait_for('the companion is turned off', lambda: not companion_exported(session))

    shots = os.path.join(session.work, 'shots')
    program, log = launch(session, arguments)
    with open(log) as f:
        said = f.read()
    check(f'enabling the GNOME Shell extension {COMPANION_UUID}' in said, 'vistrel turned the extension on')
    check(companion_exported(session), 'the companion is on the bus again')
    check(program.poll() is None, 'vistrel runs')
    return program, keys, shots, log


def launch(session, arguments=(), run=1):
    """The installed vistrel started, its window shown and focused."""
    shots = os.path.join(session.work, 'shots')
    log = os.path.join(session.work, f'vistrel-{run}.log')
    program = session.spawn([session.companion_executable(), '--dir', shots, '--format', 'png', *arguments],
                            env=dict(session.env, XDG_CURRENT_DESKTOP='GNOME'), log=log)
    # Focused first: a window that takes the focus later would take it from
    # the demo's.
    wait_for('vistrel\'s window is shown and focused', lambda: (lambda s: only(
        s, lambda w: w['pid'] == program.pid and w['id'] == s['focus']))(session.state()))
    return program, log


def end(program, log):
    program.terminate()
    status = program.wait(30)
    with open(log) as f:
        said = f.read()
    check(status == 0, f'vistrel ends with 0 on SIGTERM (exit {status}; it said:\n{said})')
    return said


def popups_of(state, pid):
    """The program's windows that are neither normal windows nor dialogs:
    its menus, lists and tooltips."""
    return [w for w in state['windows'] if w['pid'] == pid and w['type'] not in (0, 3, 4)]


def give_sprite(session, keys, x, y):
    """A program answers the pointer's entering its surface with a sprite;
    one that was busy (Qt opening its menu) may answer with a stale serial,
    which the shell ignores, and show none: the pointer leaves and comes
    back until it has one."""
    def pointer_has_sprite():
        if session.state()['sprite']:
            return True
        keys.move_to(1279, 799)
        keys.move_to(x, y)
        return False
    wait_for('the program has given the pointer its sprite', pointer_has_sprite)


def capture_and_compare(session, keys, shots, window, popups, control_held=False, hotkey=('Control_L', 'F1'),
                        monitors=None):
    """Ctrl+F1 gives one PNG of the window and its popups: the shell's own
    screenshot inside them, pointer drawn, white elsewhere in their box; the
    popups stay open. control_held: Ctrl is down already, F1 completes the
    combination and Ctrl is let go once the capture is saved. monitors: the
    screen's monitors ([l, t, r, b]) when they leave parts of it unshown,
    which are white too. Returns the capture."""
    # A popup may still be fading in or being drawn: the screen holds still
    # first, two screenshots in a row equal.
    seen = []

    def screen_still():
        path = os.path.join(session.work, f'still-{len(seen) % 2}.png')
        seen.append(Image.open(session.screenshot(path, cursor=True)).convert('RGB').tobytes())
        return len(seen) > 1 and seen[-1] == seen[-2]
    wait_for('the screen holds still', screen_still)
    before = set(os.listdir(shots)) if os.path.isdir(shots) else set()
    if control_held:
        keys.combination('F1')
    else:
        keys.combination(*hotkey)
    # The capture is named only once it is complete.
    names = wait_for('a capture is saved', lambda: [n for n in os.listdir(shots)
                                                    if n.endswith('.png') and n not in before])
    if control_held:
        keys.key('Control_L', False)
    check(len(names) == 1, f'one capture: {names}')
    state = session.state()
    for popup in popups:
        check(only(state, lambda w: w['id'] == popup['id']) is not None, f'the popup {popup["id"]} is still open')
    # As the shell has them now (a popup may be laid out again after it first
    # shows).
    now = {w['id']: w for w in state['windows']}
    window, popups = now[window['id']], [now[p['id']] for p in popups]
    screen = Image.open(session.screenshot(os.path.join(session.work, 'screen.png'), cursor=True)).convert('RGB')
    bare = Image.open(session.screenshot(os.path.join(session.work, 'bare.png'), cursor=False)).convert('RGB')
    # Where the two screenshots differ is the pointer's sprite: the shell
    # blends its edge one level apart between its two ways of drawing it.
    sprite = ImageChops.difference(screen, bare).getbbox()
    check(sprite is not None, f'the shell draws the pointer at {sprite}')
    capture = Image.open(os.path.join(shots, names[0])).convert('RGB')
    shown = monitors or [(0, 0) + screen.size]
    boxes = [ltrb(window['frame'])] + [ltrb(p['frame']) for p in popups]
    parts = [cut for cut in (intersection(b, m) for b in boxes for m in shown) if cut]
    left, top = min(b[0] for b in parts), min(b[1] for b in parts)
    right, bottom = max(b[2] for b in parts), max(b[3] for b in parts)
    check(capture.size == (right - left, bottom - top),
          f'the capture is the window with its {len(popups)} popups: {capture.size}')
    wrong = 0
    pointer_drawn = False
    for y in range(capture.size[1]):
        for x in range(capture.size[0]):
            sx, sy = x + left, y + top
            kept = any(inside(sx, sy, b) for b in parts)
            wanted = screen.getpixel((sx, sy)) if kept else (255, 255, 255)
            got = capture.getpixel((x, y))
            on_sprite = inside(sx, sy, sprite) and kept
            if on_sprite and got != bare.getpixel((sx, sy)):
                pointer_drawn = True
            allowed = 1 if on_sprite else 0
            if max(abs(a - b) for a, b in zip(got, wanted)) > allowed:
                if wrong < 20:
                    print(f'-- ({sx}, {sy}): {got}, the screen {wanted}')
                wrong += 1
    check(wrong == 0, f'the screen inside the window and its popups, white elsewhere ({wrong} pixels differ)')
    check(pointer_drawn, 'the pointer is in the capture')
    return capture


def focused_window(session, process, title):
    return wait_for(f'the window "{title}" is focused', lambda: (lambda s: only(
        s, lambda w: w['pid'] == process.pid and w['title'] == title and w['id'] == s['focus']))(session.state()))


def qt_menus_example():
    files = subprocess.run(['dpkg', '-L', 'qtbase5-examples'], capture_output=True, text=True).stdout.split()
    return next(f for f in files if f.endswith('/mainwindows/menus/menus'))


def open_menu(session, keys, process, window, dx, dy):
    """A click on the first title of the menu bar, (dx, dy) from the window's
    top left, opens its menu."""
    wx, wy, _, _ = window['frame']
    # The program has handled the pointer's coming (it gave its sprite)
    # before the click: a click before that may be lost on a loaded machine.
    # The pointer comes from the desktop's corner, so that it enters the
    # window even where an earlier one stood at the same place.
    keys.move_to(1279, 799)
    keys.move_to(wx + dx, wy + dy)
    give_sprite(session, keys, wx + dx, wy + dy)
    keys.click()
    menu = wait_for('its menu is open', lambda: (lambda p: p[0] if len(p) == 1 else None)(
        popups_of(session.state(), process.pid)))
    give_sprite(session, keys, wx + dx, wy + dy)
    return menu


def case_menu_gtk(session, built):
    program, keys, shots, log = start(session, built)
    demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='wayland'))
    window = focused_window(session, demo, 'Menus')
    menu = open_menu(session, keys, demo, window, 20, 50)
    check(menu['type'] == DROPDOWN_MENU, 'the menu is a dropdown menu')
    capture = capture_and_compare(session, keys, shots, window, [menu])

    # The clipboard: a Wayland program pastes the same picture.
    keys.combination('Escape')
    wait_for('the menu is closed', lambda: only(session.state(), lambda w: w['id'] == menu['id']) is None)
    pasted = os.path.join(session.work, 'pasted.png')
    reader = session.spawn(['/usr/bin/python3', os.path.join(HERE, 'clipboard_reader.py'), pasted],
                           env=dict(session.env, GDK_BACKEND='wayland'))
    check(reader.wait(60) == 0, 'a Wayland program pasted')
    check(list(Image.open(pasted).convert('RGB').getdata()) == list(capture.getdata()),
          'the clipboard holds the capture')

    # Turned off while vistrel runs: its box says so.
    subprocess.run(['gsettings', 'set', 'org.gnome.shell', 'enabled-extensions', f"['{PROBE_UUID}']"],
                   env=session.env, check=True)
    box = wait_for('vistrel shows a box', lambda: only(
        session.state(), lambda w: w['pid'] == program.pid and w['title'] != 'Form1'))
    check(True, f'a box of vistrel\'s when the extension is turned off: {box["title"]}')
    return program, log


def case_menu_qt(session, built):
    program, keys, shots, log = start(session, built)
    example = session.spawn([qt_menus_example()], env=dict(session.env, QT_QPA_PLATFORM='wayland'))
    window = focused_window(session, example, 'Menus')
    menu = open_menu(session, keys, example, window, 20, 40)
    capture_and_compare(session, keys, shots, window, [menu])
    return program, log


def case_submenu_gtk(session, built):
    program, keys, shots, log = start(session, built)
    demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='wayland'))
    window = focused_window(session, demo, 'Menus')
    menu = open_menu(session, keys, demo, window, 20, 50)
    # The pointer on the menu's first entry opens that entry's submenu.
    mx, my, _, _ = menu['frame']
    keys.move_to(mx + 30, my + 16)
    popups = wait_for('its submenu is open', lambda: (lambda p: p if len(p) == 2 else None)(
        popups_of(session.state(), demo.pid)))
    give_sprite(session, keys, mx + 30, my + 16)
    check(any(p['id'] == menu['id'] for p in popups), 'the menu is still open beside its submenu')
    capture_and_compare(session, keys, shots, window, popups)
    return program, log


def own_window(session, kind, size=None):
    return session.spawn(['/usr/bin/python3', os.path.join(HERE, 'popup_window.py'), kind] + ([size] if size else []),
                         env=dict(session.env, GDK_BACKEND='wayland'))


def case_combo_gtk(session, built):
    program, keys, shots, log = start(session, built)
    process = own_window(session, 'combo')
    window = focused_window(session, process, 'Popups')
    wx, wy, ww, wh = window['frame']
    # The combo box is the window's last row, at its left.
    keys.move_to(wx + 30, wy + wh - 20)
    give_sprite(session, keys, wx + 30, wy + wh - 20)
    keys.click()
    listed = wait_for('its list is open', lambda: (lambda p: p[0] if len(p) == 1 else None)(
        popups_of(session.state(), process.pid)))
    give_sprite(session, keys, wx + 30, wy + wh - 20)
    lx, ly, lw, lh = listed['frame']
    check(ly < wy or ly + lh > wy + wh, f'the list {listed["frame"]} reaches past the window {window["frame"]}')
    capture_and_compare(session, keys, shots, window, [listed])
    return program, log


def case_tooltip_gtk(session, built):
    program, keys, shots, log = start(session, built)
    process = own_window(session, 'tooltip')
    window = focused_window(session, process, 'Popups')
    wx, wy, ww, wh = window['frame']
    # GTK hides a tooltip at any key its window is given, Ctrl too (as a
    # person's Ctrl+F1 would hide it): Ctrl goes down first, then the
    # pointer resting on the button, the window's last row, shows its
    # tooltip, and F1, the shell's, leaves it.
    keys.key('Control_L', True)
    keys.move_to(wx + ww // 2, wy + wh - 20)
    tooltip = wait_for('its tooltip is shown', lambda: (lambda p: p[0] if len(p) == 1 else None)(
        popups_of(session.state(), process.pid)))
    give_sprite(session, keys, wx + ww // 2, wy + wh - 20)
    capture_and_compare(session, keys, shots, window, [tooltip], control_held=True)
    return program, log


def gtk_menu_capture(session, keys, shots, hotkey):
    """gtk3-demo's menu open, captured with hotkey; the demo is closed
    after."""
    demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='wayland'))
    window = focused_window(session, demo, 'Menus')
    menu = open_menu(session, keys, demo, window, 20, 50)
    capture_and_compare(session, keys, shots, window, [menu], hotkey=hotkey)
    demo.terminate()
    demo.wait(30)
    wait_for('the demo\'s windows are gone', lambda: not [w for w in session.state()['windows']
                                                          if w['pid'] == demo.pid])


# vistrel's form: the hotkey field and the "変更" button, from the window's
# top left (under the title bar Qt draws).
FIELD, CHANGE = (70, 46), (184, 50)


def centre(frame):
    x, y, w, h = frame
    return x + w // 2, y + h // 2


def placed_window(session, predicate, what='the window'):
    """The one window predicate takes once the shell has placed it: wholly
    on the screen and where it stood in the reading before (a slow program's
    window is listed before it has its place)."""
    earlier = {}

    def placed():
        window = only(session.state(), predicate)
        if window is None:
            return None
        x, y, w, h = window['frame']
        steady = earlier.get('frame') == window['frame']
        earlier['frame'] = window['frame']
        return window if steady and x >= 0 and y >= 0 and x + w <= 1280 and y + h <= 800 else None
    return wait_for(f'{what} has its place on the screen', placed)


def click_in(session, keys, window, at):
    """A click at (x, y) from the window's top left, once the program has
    handled the pointer's coming."""
    wx, wy, _, _ = window['frame']
    keys.move_to(1279, 799)
    keys.move_to(wx + at[0], wy + at[1])
    give_sprite(session, keys, wx + at[0], wy + at[1])
    keys.click()


def case_hotkey_given(session, built):
    """--hotkey Ctrl+Shift+F2: that combination captures."""
    program, keys, shots, log = start(session, built, ['--hotkey', 'Ctrl+Shift+F2'])
    gtk_menu_capture(session, keys, shots, ('Control_L', 'Shift_L', 'F2'))
    return program, log


def case_hotkey_kept(session, built):
    """Ctrl+Shift+F2 typed into the field and "変更": it captures, it is
    written to vistrel.conf under XDG_CONFIG_HOME, and the next start holds
    it."""
    program, keys, shots, log = start(session, built)
    form = placed_window(session, lambda w: w['pid'] == program.pid, 'vistrel\'s window')
    click_in(session, keys, form, FIELD)
    keys.combination('Control_L', 'Shift_L', 'F2')
    click_in(session, keys, form, CHANGE)
    conf = os.path.join(session.env['XDG_CONFIG_HOME'], 'vistrel', 'vistrel.conf')

    def kept():
        if not os.path.exists(conf):
            return None
        with open(conf) as f:
            return 'combination=Ctrl + Shift + F2' in f.read().split('\n')
    wait_for('the chosen combination is written to vistrel.conf', kept)
    gtk_menu_capture(session, keys, shots, ('Control_L', 'Shift_L', 'F2'))
    end(program, log)
    program, log = launch(session, run=2)
    gtk_menu_capture(session, keys, shots, ('Control_L', 'Shift_L', 'F2'))
    return program, log


def case_hotkey_refused(session, built):
    """Ctrl+Shift+F5 typed into the field, then taken by the desktop (a
    workspace keybinding of mutter's settings) before "変更": the usual box,
    and Ctrl+F1 still captures."""
    program, keys, shots, log = start(session, built)
    form = placed_window(session, lambda w: w['pid'] == program.pid, 'vistrel\'s window')
    check(not session.taken('<Control><Shift>F5'), 'Ctrl+Shift+F5 is free at first')
    click_in(session, keys, form, FIELD)
    keys.combination('Control_L', 'Shift_L', 'F5')
    subprocess.run(['gsettings', 'set', 'org.gnome.desktop.wm.keybindings', 'switch-to-workspace-4',
                    "['<Control><Shift>F5']"], env=session.env, check=True)
    wait_for('the desktop holds Ctrl+Shift+F5', lambda: session.taken('<Control><Shift>F5'))
    click_in(session, keys, form, CHANGE)
    box = placed_window(session, lambda w: w['pid'] == program.pid and w['id'] != form['id'], 'vistrel\'s box')
    # Its text, selected with the pointer along its first line (from its
    # first character, right of the icon under the title bar Qt draws, to the
    # box's right edge), pasted by a Wayland program from the primary
    # selection.
    bx, by, bw, _ = box['frame']
    keys.move_to(bx + 81, by + 50)
    keys.button(True)
    keys.move_to(bx + bw - 4, by + 50)
    keys.button(False)
    pasted = os.path.join(session.work, 'box.txt')
    texts = []

    def line_selected():
        # The selection grows as the program handles the pointer's motion.
        reader = session.spawn(['/usr/bin/python3', os.path.join(HERE, 'clipboard_reader.py'), pasted,
                                'text/plain;charset=utf-8', 'primary'], env=dict(session.env, GDK_BACKEND='wayland'))
        if reader.wait(20) != 0:
            raise Failure('a Wayland program could not paste the primary selection')
        with open(pasted, encoding='utf-8') as f:
            texts.append(f.read())
        return texts[-1] if 'できません' in texts[-1] else None
    said = wait_for('the box\'s line is selected', line_selected)
    print(f'-- selected in turn: {texts}')
    check('ホットキー Ctrl + Shift + F5 を登録できません.' in said, f'the box says the combination is refused: {said}')
    close_box(session, keys, box)
    gtk_menu_capture(session, keys, shots, ('Control_L', 'F1'))
    return program, log


def close_box(session, keys, box):
    """The box focused (a click on it until it is) and closed with Return."""
    wait_for('the box is focused', lambda: (lambda s: s['focus'] == box['id'] or (
        keys.move_to(*centre(box['frame'])) or keys.click()))(session.state()))
    keys.combination('Return')
    wait_for('the box is closed', lambda: only(session.state(), lambda w: w['id'] == box['id']) is None)


def extensions_call(session, method):
    """The shell's own org.gnome.Shell.Extensions, as GNOME's Extensions app
    calls it, on the companion."""
    from gi.repository import Gio, GLib
    session.bus.call_sync('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell.Extensions', method,
                          GLib.Variant('(s)', (COMPANION_UUID,)), GLib.VariantType('(b)'), Gio.DBusCallFlags.NONE,
                          10000, None)


def case_hotkey_back(session, built):
    """The extension turned off while vistrel runs (its box says so), then on
    again: vistrel says on stderr that it holds its hotkey again, and Ctrl+F1
    captures."""
    program, keys, shots, log = start(session, built)
    form = placed_window(session, lambda w: w['pid'] == program.pid, 'vistrel\'s window')
    extensions_call(session, 'DisableExtension')
    wait_for('the companion is turned off', lambda: not companion_exported(session))
    box = placed_window(session, lambda w: w['pid'] == program.pid and w['id'] != form['id'], 'vistrel\'s box')
    close_box(session, keys, box)
    extensions_call(session, 'EnableExtension')

    def said_back():
        with open(log) as f:
            return f.read().count('the hotkey reaches Vistrel again')
    check(wait_for('vistrel says it holds its hotkey again', said_back) == 1, 'vistrel said it once')
    gtk_menu_capture(session, keys, shots, ('Control_L', 'F1'))
    return program, log


def case_menu_x11_gtk(session, built):
    """GTK 3 on Xwayland: its menu is an override-redirect window the shell
    types POPUP_MENU (its shadow counted in: the shell reads no frame extents
    of an override-redirect window)."""
    program, keys, shots, log = start(session, built)
    demo = session.spawn(['gtk3-demo', '--run', 'menus'], env=dict(session.env, GDK_BACKEND='x11'))
    window = focused_window(session, demo, 'Menus')
    menu = open_menu(session, keys, demo, window, 20, 50)
    check(menu['type'] == POPUP_MENU, f'the menu is an X11 popup menu (type {menu["type"]})')
    capture_and_compare(session, keys, shots, window, [menu])
    return program, log


def case_menu_x11_xterm(session, built):
    """xterm's menu of Ctrl and the left button, held down: an untyped
    override-redirect window (OVERRIDE_OTHER) of the terminal's process."""
    program, keys, shots, log = start(session, built)
    term = session.spawn(['xterm', '-T', 'Terminal', '-geometry', '50x10'])
    window = focused_window(session, term, 'Terminal')
    wx, wy, ww, wh = window['frame']
    at = (wx + ww // 2, wy + wh // 2)
    keys.move_to(1279, 799)
    keys.move_to(*at)
    give_sprite(session, keys, *at)
    keys.key('Control_L', True)
    keys.button(True)
    menu = wait_for('its menu is open', lambda: (lambda p: p[0] if len(p) == 1 else None)(
        popups_of(session.state(), term.pid)))
    check(menu['type'] == OVERRIDE_OTHER, f'the menu is an untyped override-redirect window (type {menu["type"]})')
    give_sprite(session, keys, *at)
    capture_and_compare(session, keys, shots, window, [menu], control_held=True)
    keys.button(False)
    return program, log


SECOND_MONITOR = '1024x600'


def monitors_side_by_side(session):
    """The session's two monitors as the shell lays them out: the second
    right of the first, their tops level; the part of the screen under the
    shorter one is on neither."""
    (first_width, first_height), (width, height) = ((int(n) for n in size.split('x'))
                                                    for size in session.monitors)
    laid_out = [(0, 0, first_width, first_height), (first_width, 0, first_width + width, height)]
    check([ltrb(m) for m in session.state()['monitors']] == laid_out, f'the monitors are {laid_out}')
    return laid_out


def moved(session, window, x, y):
    """The window moved to (x, y); moved again until it stays there (the
    shell places a new window once, and may do so after an early move)."""
    def there():
        now = only(session.state(), lambda w: w['id'] == window['id'])
        if now and now['frame'][:2] == [x, y]:
            return now
        session.move(window['id'], x, y)
        return None
    placed_window(session, lambda w: w['id'] == window['id'])
    return wait_for(f'the window is at {x}, {y}', there)


def case_monitor_second(session, built):
    """A window with its menu open on the second monitor."""
    program, keys, shots, log = start(session, built)
    monitors = monitors_side_by_side(session)
    process = own_window(session, 'menu')
    window = moved(session, focused_window(session, process, 'Popups'), monitors[1][0] + 200, 150)
    menu = open_menu(session, keys, process, window, 20, 50)
    # The shell lists a popup as soon as it is mapped, and may place it on
    # the monitor only a moment later.
    def on_second_monitor():
        now = only(session.state(), lambda w: w['id'] == menu['id'])
        return now if now and intersection(ltrb(now['frame']), monitors[1]) == ltrb(now['frame']) else None
    menu = wait_for('the menu is on the second monitor', on_second_monitor)
    capture_and_compare(session, keys, shots, window, [menu], monitors=monitors)
    return program, log


def case_monitor_across(session, built):
    """A window across both monitors, reaching below the second, with its
    menu open: what of it neither monitor shows is white."""
    program, keys, shots, log = start(session, built)
    monitors = monitors_side_by_side(session)
    process = own_window(session, 'menu', '600x640')
    window = moved(session, focused_window(session, process, 'Popups'), monitors[1][0] - 280, 100)
    frame = ltrb(window['frame'])
    check(frame[0] < monitors[1][0] < frame[2] and frame[3] > monitors[1][3],
          f'the window {frame} lies across both monitors and below the second')
    menu = open_menu(session, keys, process, window, 20, 50)
    capture_and_compare(session, keys, shots, window, [menu], monitors=monitors)
    return program, log


CASES = {
    'hotkey.refused': case_hotkey_refused,
    'hotkey.given': case_hotkey_given,
    'hotkey.kept': case_hotkey_kept,
    'hotkey.back': case_hotkey_back,
    'menu.gtk': case_menu_gtk,
    'menu.qt': case_menu_qt,
    'submenu.gtk': case_submenu_gtk,
    'combo.gtk': case_combo_gtk,
    'tooltip.gtk': case_tooltip_gtk,
    'menu.x11.gtk': case_menu_x11_gtk,
    'menu.x11.xterm': case_menu_x11_xterm,
    'monitor.second': case_monitor_second,
    'monitor.across': case_monitor_across,
}
# What a case needs of its session beyond one monitor without Xwayland.
SESSIONS = {
    'menu.x11.gtk': {'x11': True},
    'menu.x11.xterm': {'x11': True},
    'monitor.second': {'monitors': ('1280x800', SECOND_MONITOR)},
    'monitor.across': {'monitors': ('1280x800', SECOND_MONITOR)},
}


def run(session, built, case):
    program, log = CASES[case](session, built)
    said = end(program, log)
    lines = session.extension_lines()
    check(lines == [], f'the shell logged nothing of the extension and no script trouble: {lines}')
    if os.environ.get('VISTREL_E2E_SHOW_LOG') == '1':
        print(said)


def main():
    build_tree, built, case = sys.argv[1:4]
    with GnomeSession(build_tree, **SESSIONS.get(case, {})) as session:
        run(session, built, case)
    print('PASS')


if __name__ == '__main__':
    try:
        main()
    except Failure as e:
        print(f'FAIL: {e}')
        sys.exit(1)
