#!/usr/bin/python3
"""A hostile X client for the end-to-end tests: until killed, it maps and
destroys override-redirect popup-menu windows as fast as it can, gives them
malformed _GTK_FRAME_EXTENTS, _NET_FRAME_EXTENTS, _NET_WM_WINDOW_TYPE and
WM_CLASS values (wrong type, format and length), and points the root's
_NET_ACTIVE_WINDOW at windows that are gone, at no window, or with the wrong
type and format. Prints "running" once it has started and the number of
windows it made when it ends.

Usage: hostile_client.py
"""
import random
import signal
import sys

from Xlib import X, Xatom, display, error

made = 0


def stop(*_):
    print(f"made {made} windows", flush=True)
    sys.exit(0)


def malformed(d, rng):
    """(type, format, data) of a property no well-behaved client would set."""
    cardinal, atom, string = Xatom.CARDINAL, Xatom.ATOM, Xatom.STRING
    choices = [
        (cardinal, 32, []),                                  # empty
        (cardinal, 32, [5]),                                 # too short
        (cardinal, 32, [1, 2, 3, 4, 5, 6, 7, 8, 9]),         # too long
        (cardinal, 32, [0xFFFFFFFF, 0x80000000, 7, 1]),      # huge and negative
        (cardinal, 16, [1, 2, 3, 4]),                        # wrong format
        (cardinal, 8, b"\x01\x02\x03\x04"),
        (string, 8, b"not numbers at all"),                  # wrong type
        (atom, 32, [d.intern_atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")] * 3),
        (string, 8, b""),
        (string, 8, b"\x00\x00\x00"),                        # WM_CLASS of empty strings
        (string, 8, b"no terminating zero"),
        (string, 8, bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300)))),
        (cardinal, 32, [rng.randrange(1 << 32) for _ in range(rng.randrange(0, 64))]),
    ]
    return rng.choice(choices)


def main():
    signal.signal(signal.SIGTERM, stop)
    rng = random.Random(1)
    d = display.Display()
    d.set_error_handler(lambda *args: None)  # our own windows may be gone already
    screen = d.screen()
    root = screen.root
    names = ["_GTK_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE", "WM_CLASS",
             "_NET_WM_STATE", "WM_TRANSIENT_FOR"]
    atoms = [d.intern_atom(n) for n in names] + [Xatom.WM_CLASS]
    active = d.intern_atom("_NET_ACTIVE_WINDOW")
    menu_type = d.intern_atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")
    window_type = d.intern_atom("_NET_WM_WINDOW_TYPE")
    gone = []
    print("running", flush=True)
    global made
    while True:
        windows = []
        for _ in range(rng.randrange(1, 6)):
            w = root.create_window(rng.randrange(-200, screen.width_in_pixels),
                                   rng.randrange(-200, screen.height_in_pixels),
                                   rng.randrange(1, 600), rng.randrange(1, 400), rng.randrange(0, 3),
                                   screen.root_depth, override_redirect=True,
                                   background_pixel=rng.randrange(1 << 24))
            w.change_property(window_type, Xatom.ATOM, 32, [menu_type])
            for _ in range(rng.randrange(1, 5)):
                kind, fmt, data = malformed(d, rng)
                w.change_property(rng.choice(atoms), kind, fmt, data)
            w.map()
            windows.append(w)
            made += 1
        # The active window: one of ours, one that is gone, none, or nonsense.
        choice = rng.randrange(5)
        if choice == 0 and windows:
            root.change_property(active, Xatom.WINDOW, 32, [rng.choice(windows).id])
        elif choice == 1 and gone:
            root.change_property(active, Xatom.WINDOW, 32, [rng.choice(gone)])
        elif choice == 2:
            root.change_property(active, Xatom.WINDOW, 32, [0])
        else:
            kind, fmt, data = malformed(d, rng)
            root.change_property(active, kind, fmt, data)
        d.flush()
        for w in windows:
            w.destroy()
            gone.append(w.id)
        gone = gone[-50:]
        d.sync()


if __name__ == "__main__":
    try:
        main()
    except error.ConnectionClosedError:
        stop()
