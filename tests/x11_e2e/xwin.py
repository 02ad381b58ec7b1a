#!/usr/bin/python3
"""Reads window facts from the X server for the end-to-end tests, on a
connection of its own (python-xlib), so that what a test expects of a
capture never comes from the program under test.

Usage: xwin.py COMMAND [ARGS]
  toplevels           the mapped children of the root, one id a line
  rect ID             a root child's rectangle "l,t,r,b", its X border included
  frame ID            the rectangle of the root child that holds window ID
  active              the window _NET_ACTIVE_WINDOW names
  client-rect ID      window ID's inside area on the screen, "l,t,r,b"
  cursor              "x,y,hotx,hoty,width,height": the pointer and the
                      cursor image that XFixes reports for it
  keyboard-held       exit 0 when another client holds the keyboard (a grab
                      of ours is refused), 1 when it is free
  clear-primary       leaves the PRIMARY selection without an owner
  monitors            the monitors' rectangles, one a line: RandR 1.5's
                      monitors, else the root as one
  shown RECT...       the parts of the rectangles ("l,t,r,b") that a monitor
                      shows, one a line (a rectangle across two monitors
                      gives two)
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import request
from Xlib.ext import xfixes  # noqa: F401  (registers the extension's requests)


def rect_text(left, top, right, bottom):
    return f"{left},{top},{right},{bottom}"


def outer_rect(window):
    # x, y is the border's outer corner; width and height leave the border out.
    g = window.get_geometry()
    b = 2 * g.border_width
    return rect_text(g.x, g.y, g.x + g.width + b, g.y + g.height + b)


def monitors(d, root):
    if d.has_extension("RANDR"):
        version = d.xrandr_query_version()
        if (version.major_version, version.minor_version) >= (1, 5):
            found = [(m.x, m.y, m.x + m.width_in_pixels, m.y + m.height_in_pixels)
                     for m in root.xrandr_get_monitors(True).monitors]
            if found:
                return found
    g = root.get_geometry()
    return [(0, 0, g.width, g.height)]


def intersection(a, b):
    left, top, right, bottom = max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])
    return (left, top, right, bottom) if left < right and top < bottom else None


def root_child_of(d, root, window):
    while True:
        parent = window.query_tree().parent
        if parent.id == root.id:
            return window
        window = parent


def main(argv):
    d = display.Display()
    root = d.screen().root
    command, args = argv[1], argv[2:]
    if command == "toplevels":
        for w in root.query_tree().children:
            if w.get_attributes().map_state == X.IsViewable:
                print(hex(w.id))
    elif command == "rect":
        print(outer_rect(d.create_resource_object("window", int(args[0], 0))))
    elif command == "frame":
        window = d.create_resource_object("window", int(args[0], 0))
        print(outer_rect(root_child_of(d, root, window)))
    elif command == "active":
        prop = root.get_full_property(d.intern_atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
        if not prop or not prop.value or not prop.value[0]:
            print("no active window", file=sys.stderr)
            return 1
        print(hex(prop.value[0]))
    elif command == "client-rect":
        window = d.create_resource_object("window", int(args[0], 0))
        g = window.get_geometry()
        at = window.translate_coords(root, 0, 0)
        print(rect_text(-at.x, -at.y, -at.x + g.width, -at.y + g.height))
    elif command == "cursor":
        d.xfixes_query_version()
        c = d.xfixes_get_cursor_image(root)
        print(f"{c.x},{c.y},{c.xhot},{c.yhot},{c.width},{c.height}")
    elif command == "keyboard-held":
        status = root.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
        if status == X.GrabSuccess:
            d.ungrab_keyboard(X.CurrentTime)
            d.sync()
            print("the keyboard is free")
            return 1
        print("the keyboard is held by another client")
    elif command == "clear-primary":
        request.SetSelectionOwner(display=d.display, window=X.NONE, selection=Xatom.PRIMARY,
                                  time=X.CurrentTime)
        d.sync()
    elif command == "monitors":
        for m in monitors(d, root):
            print(rect_text(*m))
    elif command == "shown":
        screens = monitors(d, root)
        for text in args:
            rect = tuple(int(v) for v in text.split(","))
            for m in screens:
                part = intersection(rect, m)
                if part:
                    print(rect_text(*part))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
