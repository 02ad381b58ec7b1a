#!/usr/bin/python3
"""Checks that the main window shows a capture unscaled at its picture's corner.

Usage: compare_shown.py CAPTURE.bmp SCREENSHOT.png DEPTH IMAGE_RECT VIEW_RECT

IMAGE_RECT is the picture control's client area on the screen (its corner is
the picture's corner); VIEW_RECT the scrolling area's visible client area.
Every screen pixel in both must equal the capture's pixel under it (top 5 bits
a channel at 16-bit depth).
"""
import sys

from PIL import Image


def rect(text):
    return tuple(int(v) for v in text.split(","))


def main(argv):
    capture = Image.open(argv[1]).convert("RGB")
    screen = Image.open(argv[2]).convert("RGB")
    shift = 3 if int(argv[3]) == 16 else 0
    image, view = rect(argv[4]), rect(argv[5])
    left, top = max(image[0], view[0]), max(image[1], view[1])
    right = min(image[2], view[2], image[0] + capture.width)
    bottom = min(image[3], view[3], image[1] + capture.height)
    if right - left < 50 or bottom - top < 50:
        print(f"FAIL: visible part {left},{top},{right},{bottom} is too small to compare")
        return 1
    cap, scr = capture.load(), screen.load()
    wrong = 0
    for y in range(top, bottom):
        for x in range(left, right):
            a, b = cap[x - image[0], y - image[1]], scr[x, y]
            if any((u >> shift) != (v >> shift) for u, v in zip(a, b)):
                wrong += 1
                if wrong == 1:
                    print(f"first difference at screen {x},{y}: capture {a}, screen {b}")
    print(f"compared {(right - left) * (bottom - top)} pixels, {wrong} differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
