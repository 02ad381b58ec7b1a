"""A throw-away headless GNOME Shell 43 session for the end-to-end tests.

Everything lives in one work folder: a private home and XDG folders, a
system bus and a session bus of its own, the extensions installed into a
prefix there with `cmake --install`, and the shell on a Wayland display
named after the folder, so tests run side by side. `with GnomeSession(...)
as session:` stops every process it started (and what its buses started for
it) and removes the folder, failed or not.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

PROBE_UUID = 'probe@vistrel.invalid'
COMPANION_UUID = 'vistrel@vistrel.invalid'
HERE = os.path.dirname(os.path.abspath(__file__))


class Failure(Exception):
    """A check of the test that did not hold."""


def wait_for(what, predicate, seconds=30):
    """Polls predicate until it returns a true value, which is returned; a
    state that never comes fails the test after `seconds` (a safety net,
    never a measure)."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'timed out waiting until {what}')
        time.sleep(0.05)


class GnomeSession:
    def __init__(self, build_tree, monitors=('1280x800',), x11=False, keep_on_failure=None):
        """monitors: the virtual monitors' sizes, left to right; x11: the
        shell starts Xwayland with itself and every program gets its
        DISPLAY (programs choose with GDK_BACKEND and the like)."""
        self.build_tree = build_tree
        self.monitors = monitors
        self.x11 = x11
        self.keep_on_failure = (os.environ.get('VISTREL_E2E_KEEP') == '1'
                                if keep_on_failure is None else keep_on_failure)
        self.work = None
        self.env = None
        self.bus = None
        self._processes = []
        self._daemons = []

    # -- the session --------------------------------------------------------

    def __enter__(self):
        # Stopped from outside (a test runner's timeout): the cleanup runs
        # all the same, as it does for Ctrl+C.
        signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(143))
        try:
            self._start()
        except BaseException:
            self._stop(failed=True)
            raise
        return self

    def __exit__(self, kind, value, trace):
        self._stop(failed=kind is not None)
        return False

    @property
    def prefix(self):
        return os.path.join(self.work, 'prefix')

    @property
    def shell_log(self):
        return os.path.join(self.work, 'shell.log')

    def companion_executable(self):
        """The path the installed companion answers (its metadata's
        vistrel-executable)."""
        metadata = os.path.join(self.prefix, 'share/gnome-shell/extensions', COMPANION_UUID, 'metadata.json')
        with open(metadata) as f:
            return json.load(f)['vistrel-executable']

    def _start(self):
        self.work = tempfile.mkdtemp(prefix='vistrel-gnome.')
        home = os.path.join(self.work, 'home')
        runtime = os.path.join(self.work, 'runtime')
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS',
                            'DBUS_SYSTEM_BUS_ADDRESS', 'XDG_SESSION_TYPE', 'XDG_CURRENT_DESKTOP')}
        env.update({
            'HOME': home,
            'XDG_CONFIG_HOME': os.path.join(home, '.config'),
            'XDG_DATA_HOME': os.path.join(home, '.local/share'),
            'XDG_CACHE_HOME': os.path.join(home, '.cache'),
            'XDG_RUNTIME_DIR': runtime,
            'XDG_DATA_DIRS': f'{self.prefix}/share:/usr/local/share:/usr/share',
            # Inherited by everything started here, the buses' activated
            # services too: how the cleanup finds them.
            'VISTREL_GNOME_WORK': self.work,
            'NO_AT_BRIDGE': '1',
            'GSETTINGS_BACKEND': 'dconf',
        })
        self.env = env
        self._install_extensions()
        # The shell's one-time note that the screen cannot be locked without
        # GDM, a banner over the windows for a while: seen already.
        shell_data = os.path.join(env['XDG_DATA_HOME'], 'gnome-shell')
        os.makedirs(shell_data)
        open(os.path.join(shell_data, 'lock-warning-shown'), 'w').close()
        # loginManager.js dies without a system bus: one of the session's own.
        system_bus = os.path.join(self.work, 'system-bus')
        self._start_daemon(['dbus-daemon', '--session', f'--address=unix:path={system_bus}'])
        env['DBUS_SYSTEM_BUS_ADDRESS'] = f'unix:path={system_bus}'
        env['DBUS_SESSION_BUS_ADDRESS'] = self._start_daemon(['dbus-daemon', '--session'])
        for schema, key, value in (
                ('org.gnome.shell', 'enabled-extensions', f"['{COMPANION_UUID}', '{PROBE_UUID}']"),
                ('org.gnome.shell', 'disable-user-extensions', 'false'),
                ('org.gnome.shell', 'welcome-dialog-last-shown-version', "'999'"),
                ('org.gnome.desktop.interface', 'enable-hot-corners', 'false'),
                ('org.gnome.desktop.interface', 'enable-animations', 'false')):
            subprocess.run(['gsettings', 'set', schema, key, value], env=env, check=True)
        self.display = 'vistrel-' + os.path.basename(self.work).split('.')[-1]
        env['WAYLAND_DISPLAY'] = self.display
        # Without --no-x11 and without a systemd user session the shell
        # starts Xwayland at once, not on demand, and sets DISPLAY in its own
        # environment (x11_display).
        command = ['gnome-shell', '--headless', '--wayland', '--wayland-display', self.display]
        if not self.x11:
            command.append('--no-x11')
        for size in self.monitors:
            command += ['--virtual-monitor', size]
        self.spawn(command, log=self.shell_log)
        self.bus = Gio.DBusConnection.new_for_address_sync(
            env['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        wait_for('the shell has started and hidden its overview',
                 lambda: self._probe_alive() and self.state()['settled'], seconds=60)
        if self.x11:
            # As in a GNOME session, every program gets both displays.
            env.update(self.x11_display())

    def _install_extensions(self):
        subprocess.run(['cmake', '--install', self.build_tree, '--prefix', self.prefix,
                        '--component', 'gnome_companion'], check=True, stdout=subprocess.DEVNULL)
        shutil.copytree(os.path.join(HERE, PROBE_UUID),
                        os.path.join(self.prefix, 'share/gnome-shell/extensions', PROBE_UUID))

    def _start_daemon(self, command):
        """A D-Bus bus of the session, our child until the end: its address
        returned once it accepts connections."""
        with open(os.path.join(self.work, 'buses.log'), 'ab') as log:
            daemon = subprocess.Popen(command + ['--nofork', '--print-address=1'], env=self.env,
                                      stdout=subprocess.PIPE, stderr=log, text=True, start_new_session=True)
        self._daemons.append(daemon)
        address = daemon.stdout.readline().strip()
        if not address:
            raise Failure(f'{command[0]} did not start')
        return address

    def spawn(self, command, log=None, env=None, **options):
        """Starts a program in the session (its output into the log unless
        the options say otherwise); stopped at the end."""
        with open(log or os.path.join(self.work, 'programs.log'), 'ab') as output:
            options.setdefault('stdout', output)
            process = subprocess.Popen(command, env=env or self.env, stderr=output,
                                       start_new_session=True, **options)
        self._processes.append(process)
        return process

    def _stop(self, failed):
        if failed and self.work and os.path.exists(self.shell_log):
            with open(self.shell_log, errors='replace') as f:
                print('-- the shell\'s log:\n' + ''.join(f.readlines()[-40:]))
        if self.bus is not None:
            self.bus.close_sync(None)
            self.bus = None
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        # What the buses started on the session's behalf (dconf-service and
        # the like), found by the mark in their environment, before the buses
        # themselves, which reap them.
        daemons = {daemon.pid for daemon in self._daemons}
        if self.work:
            for pid in _processes_marked(self.work):
                if pid not in daemons:
                    _end(pid)
        for daemon in reversed(self._daemons):
            daemon.terminate()
            daemon.wait()
            daemon.stdout.close()
        if self.work:
            if failed and self.keep_on_failure:
                print(f'-- kept {self.work}')
            else:
                shutil.rmtree(self.work, ignore_errors=True)

    # -- asking the shell ---------------------------------------------------

    def _probe_call(self, method, args=None, reply='(s)'):
        return self.bus.call_sync('org.gnome.Shell', '/org/vistrel/Probe', 'org.vistrel.Probe1', method, args,
                                  GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 30000, None).unpack()

    def _probe_alive(self):
        try:
            self._probe_call('State')
            return True
        except GLib.Error:
            return False

    def state(self):
        """The probe's view: pointer, focus, the monitors and the windows
        with titles and frames (each [x, y, width, height]), bottom first."""
        return json.loads(self._probe_call('State')[0])

    def x11_display(self):
        """DISPLAY and XAUTHORITY of the shell's Xwayland."""
        x11 = json.loads(self._probe_call('X11')[0])
        if not x11['display']:
            raise Failure('the shell runs no Xwayland')
        return {'DISPLAY': x11['display'], 'XAUTHORITY': x11['xauthority']}

    def move(self, window, x, y):
        """Moves the window's frame to (x, y) as a drag would; the shell
        answers before it has moved it."""
        if not self._probe_call('Move', GLib.Variant('(tii)', (window, x, y)), '(b)')[0]:
            raise Failure(f'no window {window} to move')

    def taken(self, accelerator):
        """Whether the shell holds accelerator ("<Control><Shift>F5")
        already: a grab of it fails."""
        return self._probe_call('Taken', GLib.Variant('(s)', (accelerator,)), '(b)')[0]

    def screenshot(self, path, cursor=True):
        """The whole screen as the shell's own screenshot service makes it."""
        self._probe_call('Screenshot', GLib.Variant('(bs)', (cursor, path)), '(b)')
        return path

    def log_text(self):
        with open(self.shell_log, errors='replace') as f:
            return f.read()

    def extension_lines(self):
        """The shell's log lines that speak of the extension or of any script
        error, warning or message from JavaScript (the shell logs what an
        extension says under the extension's name, "Vistrel-Message: ...")."""
        return [line for line in self.log_text().splitlines()
                if COMPANION_UUID in line or 'JS ERROR' in line or 'JS WARNING' in line or 'JS LOG' in line
                or 'companion' in line.lower() or 'Vistrel-' in line]


def _end(pid):
    """Ends a process the session started and waits until its parent (a
    bus) has reaped it."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 10
    while os.path.exists(f'/proc/{pid}') and time.monotonic() < deadline:
        time.sleep(0.02)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _processes_marked(work):
    mark = f'VISTREL_GNOME_WORK={work}'.encode()
    pids = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f'/proc/{entry}/environ', 'rb') as f:
                if mark in f.read().split(b'\0'):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids
