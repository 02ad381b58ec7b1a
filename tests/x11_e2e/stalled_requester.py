#!/usr/bin/python3
"""Asks for the clipboard as a paste that never finishes reading does.

Usage: stalled_requester.py TYPE COUNT
  Asks for the CLIPBOARD selection as TYPE (image/bmp) COUNT times, each
  into a property of its own, waits for each answer and never reads or
  deletes what comes: a picture larger than one request then stays in the
  middle of an incremental transfer. Prints "requested COUNT" once every
  answer has come, and waits until it is killed.
"""
import signal
import sys

from Xlib import X, display


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    target_name, count = argv[1], int(argv[2])
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.change_attributes(event_mask=X.PropertyChangeMask)
    clipboard = d.intern_atom("CLIPBOARD")
    target = d.intern_atom(target_name)
    for i in range(count):
        window.convert_selection(clipboard, target, d.intern_atom(f"VISTREL_STALLED_{i}"), X.CurrentTime)
        d.flush()
        while True:
            event = d.next_event()
            if event.type == X.SelectionNotify:
                if event.property == X.NONE:
                    sys.exit(f"the clipboard refused {target_name}")
                break
    print(f"requested {count}", flush=True)
    signal.pause()


if __name__ == "__main__":
    main(sys.argv)
