"""Keys and the pointer for the tests, as a person would give them, through
mutter's RemoteDesktop service: one session on one connection for the whole
test (the service ends the session when its connection goes)."""
from gi.repository import Gio, GLib

from gnome_session import wait_for

SERVICE = 'org.gnome.Mutter.RemoteDesktop'
BUTTON_LEFT = 0x110
KEYSYMS = {
    'Control_L': 0xffe3, 'Shift_L': 0xffe1, 'Alt_L': 0xffe9, 'Escape': 0xff1b, 'Return': 0xff0d,
    'c': 0x63, 'F1': 0xffbe, 'F2': 0xffbf, 'F5': 0xffc2, 'F10': 0xffc7, 'Down': 0xff54,
}


class RemoteInput:
    def __init__(self, session):
        self._session = session
        self._bus = session.bus
        self._path = self._call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop',
                                'CreateSession', None, '(o)')[0]
        self._session_call('Start')
        # The shell makes its virtual keyboard at the first key; a program
        # whose window was focused before that never gets the keyboard's
        # focus, so one key goes first, before any program starts.
        self.combination('Shift_L')

    def _call(self, path, interface, method, args, reply=None):
        result = self._bus.call_sync(SERVICE, path, interface, method, args,
                                     GLib.VariantType(reply) if reply else None,
                                     Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if result is not None else None

    def _session_call(self, method, args=None):
        return self._call(self._path, 'org.gnome.Mutter.RemoteDesktop.Session', method, args)

    def key(self, name, pressed):
        self._session_call('NotifyKeyboardKeysym', GLib.Variant('(ub)', (KEYSYMS[name], pressed)))

    def combination(self, *names):
        """Presses the keys in order and lets them go in reverse, as Ctrl+F1
        is typed."""
        for name in names:
            self.key(name, True)
        for name in reversed(names):
            self.key(name, False)

    def move_to(self, x, y):
        """Moves the pointer by relative steps until the shell puts it at
        (x, y), read back through the probe."""
        def arrived():
            px, py = self._session.state()['pointer']
            if (px, py) == (x, y):
                return True
            self._session_call('NotifyPointerMotionRelative', GLib.Variant('(dd)', (x - px, y - py)))
            return False
        wait_for(f'the pointer is at {x}, {y}', arrived)

    def button(self, pressed, button=BUTTON_LEFT):
        self._session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, pressed)))

    def click(self, button=BUTTON_LEFT):
        self._session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, True)))
        self._session_call('NotifyPointerButton', GLib.Variant('(ib)', (button, False)))

    def close(self):
        self._session_call('Stop')
