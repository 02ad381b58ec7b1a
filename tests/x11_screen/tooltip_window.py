#!/usr/bin/python3
"""A small GTK 3 window, a button filling it, whose tooltip is wider than the
window: hovering the button shows a tooltip that reaches past the frame.

Usage: tooltip_window.py TITLE X Y
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
window = Gtk.Window(title=title)
window.set_default_size(160, 50)
window.move(x, y)
button = Gtk.Button(label=title)
button.set_tooltip_text("A tooltip much wider than the window it belongs to, for " + title)
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
