"""A Wayland program of the test's own that pastes: it shows a window and,
once the window has the keyboard focus (Wayland offers the clipboard only
then), writes the clipboard's image/png bytes into the file it is given and
quits; with a TYPE, the bytes of that type instead (a box's text,
"text/plain;charset=utf-8"), and with "primary" after it, from the primary
selection (text selected with the pointer).
Usage: GDK_BACKEND=wayland clipboard_reader.py FILE [TYPE [primary]]"""
import sys

import gi
gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

target = sys.argv[1]
window = Gtk.Window(title='clipboard reader')
window.set_default_size(200, 100)


clipboard = Gtk.Clipboard.get(Gdk.SELECTION_PRIMARY if sys.argv[3:] == ['primary'] else Gdk.SELECTION_CLIPBOARD)
png = Gdk.Atom.intern(sys.argv[2] if len(sys.argv) > 2 else 'image/png', False)


def received(clipboard, selection):
    data = selection.get_data() if selection is not None else None
    # The offer may reach the program just after its focus does: then the
    # owner-change below asks again.
    if not data:
        return
    with open(target, 'wb') as f:
        f.write(data)
    Gtk.main_quit()


def ask(*args):
    clipboard.request_contents(png, received)
    return False


def focused(widget, event):
    return ask()


clipboard.connect('owner-change', ask)
window.connect('focus-in-event', focused)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
