"""A small GTK 3 window of the test's own with a popup to open: "combo" has
a combo box near its bottom edge whose list, of many entries, reaches past
the window; "tooltip" has a button with a tooltip; "menu" has a menu bar
whose first menu opens with a click at its top left. Its title is "Popups",
its size WIDTHxHEIGHT if given (else 320 x 160).
Usage: GDK_BACKEND=wayland popup_window.py combo|tooltip|menu [WIDTHxHEIGHT]"""
import sys

import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk  # noqa: E402

kind = sys.argv[1]
window = Gtk.Window(title='Popups')
width, height = (int(n) for n in sys.argv[2].split('x')) if len(sys.argv) > 2 else (320, 160)
window.set_default_size(width, height)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
if kind == 'menu':
    bar = Gtk.MenuBar()
    title = Gtk.MenuItem(label='File')
    menu = Gtk.Menu()
    for n in range(8):
        menu.append(Gtk.MenuItem(label=f'entry {n}'))
    title.set_submenu(menu)
    bar.append(title)
    box.pack_start(bar, False, False, 0)
box.pack_start(Gtk.Label(label='popups'), True, True, 0)
if kind == 'combo':
    widget = Gtk.ComboBoxText()
    for n in range(24):
        widget.append_text(f'entry {n}')
    widget.set_active(12)
    # Narrower than the window: its list leaves screen beside it, above and
    # below the window.
    widget.set_halign(Gtk.Align.START)
elif kind == 'tooltip':
    widget = Gtk.Button(label='hover me')
    widget.set_tooltip_text('a tooltip of the test\'s own, two lines long\nand wider than the button')
if kind != 'menu':
    box.pack_end(widget, False, False, 4)
window.add(box)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
