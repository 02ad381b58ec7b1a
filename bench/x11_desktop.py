"""An X11 desktop of a bench's own, beside a GNOME session in the same run:
Xvfb on a display it chooses itself (-displayfd), openbox managing it, a
private home and runtime folder, and keys pressed in-process through XTest
(python-xlib), as the X11 bench's driver presses them. `with X11Desktop(...)
as desktop:` stops what it started and removes its folder.
"""
import os
import shutil
import subprocess
import tempfile

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

from gnome_session import Failure, wait_for


class X11Desktop:
    def __init__(self, size):
        self.size = size
        self.work = None
        self.env = None
        self._processes = []
        self._display = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, kind, value, trace):
        self._stop()
        return False

    def _start(self):
        self.work = tempfile.mkdtemp(prefix='vistrel-x11.')
        home, runtime = os.path.join(self.work, 'home'), os.path.join(self.work, 'runtime')
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_CONFIG_HOME',
                            'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_SESSION_TYPE', 'XDG_CURRENT_DESKTOP')}
        env.update({'HOME': home, 'XDG_RUNTIME_DIR': runtime, 'NO_AT_BRIDGE': '1'})
        self.env = env
        read_end, write_end = os.pipe()
        self.spawn(['Xvfb', '-displayfd', str(write_end), '-screen', '0', f'{self.size}x24', '-noreset',
                    '-nolisten', 'tcp'], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise Failure('Xvfb did not start')
        env['DISPLAY'] = f':{number}'
        self._display = xdisplay.Display(env['DISPLAY'])
        self.spawn(['openbox'])
        wait_for('openbox manages the screen', lambda: subprocess.run(
            ['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=env, capture_output=True,
            text=True).stdout.find('window id') >= 0)

    def spawn(self, command, env=None, **options):
        with open(os.path.join(self.work, 'programs.log'), 'ab') as output:
            options.setdefault('stdout', output)
            process = subprocess.Popen(command, env=env or self.env, stderr=output, start_new_session=True,
                                       **options)
        self._processes.append(process)
        return process

    def window_named(self, name):
        """The frame (x, y, width, height) of the one shown window of that
        name, once it is shown."""
        def shown():
            found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', f'^{name}$'], env=self.env,
                                   capture_output=True, text=True).stdout.split()
            return found[0] if len(found) == 1 else None
        window = wait_for(f'the window "{name}" is shown', shown)
        # The server's own word on where the client lies (xdotool's counts
        # openbox's title bar twice).
        client = self._display.create_resource_object('window', int(window))
        origin = self._display.screen().root.translate_coords(client, 0, 0)
        geometry = client.get_geometry()
        return window, (origin.x, origin.y, geometry.width, geometry.height)

    def menu_open(self):
        """Whether a toolkit's menu is shown: a mapped override-redirect
        child of the root typed as a popup or drop-down menu."""
        types = {self._display.intern_atom(f'_NET_WM_WINDOW_TYPE_{kind}') for kind in ('POPUP_MENU', 'DROPDOWN_MENU')}
        window_type = self._display.intern_atom('_NET_WM_WINDOW_TYPE')
        for child in self._display.screen().root.query_tree().children:
            attributes = child.get_attributes()
            if attributes.map_state != X.IsViewable or not attributes.override_redirect:
                continue
            typed = child.get_full_property(window_type, X.AnyPropertyType)
            if typed is not None and types & set(typed.value):
                return True
        return False

    def click(self, x, y):
        subprocess.run(['xdotool', 'mousemove', '--sync', str(x), str(y), 'click', '1'], env=self.env, check=True)

    def press(self, *names):
        """The keys pressed in order and let go in reverse, sent at once."""
        codes = [self._display.keysym_to_keycode(XK.string_to_keysym(name)) for name in names]
        for code in codes:
            xtest.fake_input(self._display, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self._display, X.KeyRelease, code)
        self._display.sync()

    def _stop(self):
        if self._display is not None:
            self._display.close()
            self._display = None
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)
