#!/usr/bin/python3
"""Checks a capture file against an independent screenshot of the same screen.

Usage: compare_capture.py CAPTURE.bmp|CAPTURE.png SCREENSHOT.png DEPTH RECT [RECT ...]
       [--cursor X,Y,SIZE | --cursor X,Y,WIDTH,HEIGHT]
       [--offset DX,DY] [--heads "X,Y,WIDTH,HEIGHT ..."]

RECT is left,top,right,bottom in screen pixels (the foreground window and the
menu windows). Both pictures are decoded by Pillow. The capture must be the
bounding box of the rectangles cut to the screen, at the screen's bits per
pixel (32 at a 24-bit depth); inside a rectangle every pixel equals the
screenshot's, outside them it is white. With several monitors, --offset is
added to the rectangles (and the cursor) to give screenshot pixels, and
--heads names the monitors in screenshot pixels: the rectangles are cut to
them instead of the screen, so what no monitor shows must be white. At 16 bits the
screen keeps 5 or 6 bits a channel and the file 5, so channels are compared
on their top 5 bits. With --cursor, pixels in the SIZE x SIZE square (or
WIDTH x HEIGHT box) at X,Y (where the cursor was drawn) may differ, some
must, and no others may.
"""
import sys

from PIL import Image, ImageChops, ImageDraw


def parse_rect(text):
    left, top, right, bottom = (int(v) for v in text.split(","))
    return min(left, right), min(top, bottom), max(left, right), max(top, bottom)


def matches_at_once(capture, screenshot, box, rects, shift):
    """The same check on whole pictures with Pillow's own operations, fast
    enough for screens of several monitors. Only a match is taken from it: a
    difference is then found and reported pixel by pixel."""
    inside = Image.new("1", capture.size, 0)
    draw = ImageDraw.Draw(inside)
    for left, top, right, bottom in rects:
        draw.rectangle((left - box[0], top - box[1], right - box[0] - 1, bottom - box[1] - 1), fill=1)
    white = Image.new("RGB", capture.size, (255, 255, 255))
    outside = capture.copy()
    outside.paste(white, (0, 0), inside)
    if ImageChops.difference(outside, white).getbbox() is not None:
        return False
    expected = white.copy()
    expected.paste(screenshot.crop(box), (0, 0), inside)
    keep = lambda v: v >> shift << shift
    return ImageChops.difference(capture.point(keep), expected.point(keep)).getbbox() is None


def main(argv):
    cursor = None
    if "--cursor" in argv:
        at = argv.index("--cursor")
        cursor = tuple(int(v) for v in argv[at + 1].split(","))
        cursor = cursor if len(cursor) == 4 else cursor + cursor[2:]
        argv = argv[:at] + argv[at + 2:]
    dx = dy = 0
    if "--offset" in argv:
        at = argv.index("--offset")
        dx, dy = (int(v) for v in argv[at + 1].split(","))
        argv = argv[:at] + argv[at + 2:]
    heads = None
    if "--heads" in argv:
        at = argv.index("--heads")
        heads = [tuple(int(v) for v in head.split(",")) for head in argv[at + 1].split()]
        heads = [(x, y, x + w, y + h) for x, y, w, h in heads]
        argv = argv[:at] + argv[at + 2:]
    if cursor:
        cursor = (cursor[0] + dx, cursor[1] + dy) + cursor[2:]
    capture_path, screenshot_path, depth = argv[1], argv[2], int(argv[3])
    rects = [parse_rect(r) for r in argv[4:]]
    rects = [(l + dx, t + dy, r + dx, b + dy) for l, t, r, b in rects]

    screenshot = Image.open(screenshot_path).convert("RGB")
    width, height = screenshot.size
    shown = heads or [(0, 0, width, height)]
    clipped = [(max(l, sl), max(t, st), min(r, sr), min(b, sb))
               for l, t, r, b in rects for sl, st, sr, sb in shown]
    clipped = [c for c in clipped if c[0] < c[2] and c[1] < c[3]]
    if not clipped:
        print("FAIL: no rectangle lies on the screen")
        return 1
    box = (min(c[0] for c in clipped), min(c[1] for c in clipped),
           max(c[2] for c in clipped), max(c[3] for c in clipped))

    capture = Image.open(capture_path)
    wanted = "PNG" if capture_path.endswith(".png") else "BMP"
    if capture.format != wanted:
        print(f"FAIL: {capture_path} is {capture.format}, not {wanted}")
        return 1
    if wanted == "BMP":
        with open(capture_path, "rb") as f:
            bits = int.from_bytes(f.read(30)[28:30], "little")
        if bits != (32 if depth == 24 else depth):
            print(f"FAIL: capture has {bits} bits per pixel at a {depth}-bit depth")
            return 1
    elif capture.mode != ("P" if depth <= 8 else "RGB"):
        # Opaque: 8-bit RGB, or a palette image at 8 bits and fewer.
        print(f"FAIL: PNG capture of mode {capture.mode} at a {depth}-bit depth")
        return 1
    capture = capture.convert("RGB")
    expected_size = (box[2] - box[0], box[3] - box[1])
    if capture.size != expected_size:
        print(f"FAIL: capture is {capture.size}, bounding box {box} is {expected_size}")
        return 1

    shift = 3 if depth == 16 else 0
    if not cursor and matches_at_once(capture, screenshot, box, clipped, shift):
        print(f"box {box}, {len(clipped)} rectangles, the same at once")
        print("OK")
        return 0

    def same(a, b):
        return all((x >> shift) == (y >> shift) for x, y in zip(a, b))

    white = (255, 255, 255)
    cap = capture.load()
    ref = screenshot.load()
    wrong_inside = wrong_outside = cursor_changes = 0
    first_bad = None
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            got = cap[x - box[0], y - box[1]]
            inside = any(c[0] <= x < c[2] and c[1] <= y < c[3] for c in clipped)
            if cursor and cursor[0] <= x < cursor[0] + cursor[2] and cursor[1] <= y < cursor[1] + cursor[3]:
                cursor_changes += inside and not same(got, ref[x, y])
                continue
            if inside and not same(got, ref[x, y]):
                wrong_inside += 1
                first_bad = first_bad or (x, y, got, ref[x, y])
            elif not inside and got != white:
                wrong_outside += 1
                first_bad = first_bad or (x, y, got, white)
    print(f"box {box}, {len(clipped)} rectangles, "
          f"{wrong_inside} wrong inside, {wrong_outside} not white outside"
          + (f", {cursor_changes} changed under the cursor" if cursor else ""))
    if wrong_inside or wrong_outside:
        print(f"FAIL: first difference at {first_bad}")
        return 1
    if cursor and cursor_changes == 0:
        print("FAIL: no cursor drawn")
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
