#!/usr/bin/python3
"""Checks that the main window shows a capture unscaled at its picture's corner.

Usage: compare_shown.py CAPTURE.bmp SCREENSHOT.png DEPTH IMAGE_RECT VIEW_RECT
       compare_shown.py CAPTURE.bmp SCREENSHOT.png DEPTH --find-in CLIENT_RECT

IMAGE_RECT is the picture control's client area on the screen (its corner is
the picture's corner); VIEW_RECT the scrolling area's visible client area.
Every screen pixel in both must equal the capture's pixel under it (top 5 bits
a channel at 16-bit depth).

With --find-in, for a window whose controls are no windows of their own, the
picture's corner is looked for inside CLIENT_RECT (the main window's inside
area), by the most colourful block of its top-left part: it must be found at
exactly one place, and the picture from there to the window's edges, less a
margin of MARGIN pixels on the right and at the bottom where a frame and
scroll bars may stand, must equal the capture.
"""
import sys

from PIL import Image

MARGIN = 20
BLOCK = 12


def rect(text):
    return tuple(int(v) for v in text.split(","))


def find_corner(cap, scr, capture, client, same):
    """Every screen point in client where the capture's corner would stand,
    found by the block of its top-left part with the most colours (a plain
    block, such as a white gap, would show in many places)."""
    size_w, size_h = min(BLOCK, capture.width), min(BLOCK, capture.height)
    def colours(bx, by):
        return len({cap[bx + i, by + j] for j in range(size_h) for i in range(size_w)})
    bx, by = max(((bx, by) for by in range(0, min(capture.height, 150) - size_h + 1, size_h)
                  for bx in range(0, min(capture.width, 150) - size_w + 1, size_w)),
                 key=lambda b: colours(*b))
    found = []
    for y in range(client[1] + by, client[3] - size_h + 1):
        for x in range(client[0] + bx, client[2] - size_w + 1):
            if all(same(cap[bx + i, by + j], scr[x + i, y + j]) for j in range(size_h) for i in range(size_w)):
                found.append((x - bx, y - by))
    return found


def main(argv):
    capture = Image.open(argv[1]).convert("RGB")
    screen = Image.open(argv[2]).convert("RGB")
    shift = 3 if int(argv[3]) == 16 else 0
    cap, scr = capture.load(), screen.load()

    def same(a, b):
        return all((u >> shift) == (v >> shift) for u, v in zip(a, b))

    if argv[4] == "--find-in":
        client = rect(argv[5])
        corners = find_corner(cap, scr, capture, client, same)
        if len(corners) != 1:
            print(f"FAIL: the picture's corner shows at {len(corners)} places in {client}: {corners[:5]}")
            return 1
        x, y = corners[0]
        print(f"picture's corner at screen {x},{y} (window inside area {client})")
        image = (x, y, x + capture.width, y + capture.height)
        view = (client[0], client[1], client[2] - MARGIN, client[3] - MARGIN)
    else:
        image, view = rect(argv[4]), rect(argv[5])
    left, top = max(image[0], view[0]), max(image[1], view[1])
    right = min(image[2], view[2], image[0] + capture.width)
    bottom = min(image[3], view[3], image[1] + capture.height)
    if right - left < 50 or bottom - top < 50:
        print(f"FAIL: visible part {left},{top},{right},{bottom} is too small to compare")
        return 1
    wrong = 0
    for y in range(top, bottom):
        for x in range(left, right):
            a, b = cap[x - image[0], y - image[1]], scr[x, y]
            if not same(a, b):
                wrong += 1
                if wrong == 1:
                    print(f"first difference at screen {x},{y}: capture {a}, screen {b}")
    print(f"compared {(right - left) * (bottom - top)} pixels, {wrong} differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
