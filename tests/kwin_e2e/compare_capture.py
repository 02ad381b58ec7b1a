"""A capture of vistrel's against the test's own picture of the screen
(ScreenShot2, with the pointer, taken while the screen held still) and the
test's own reading of the windows (its probe script): the capture must be
the box around the focused window and the popups kept with it (those of its
program or transient for it, listed above it, and any open menu), the
screen's pixels inside them and white elsewhere. The screen after the press
(AFTER) is still the same inside the popups: they stayed open. (Elsewhere it
may differ: vistrel's own window shows the capture, also through a window's
rounded corners.)

Usage: compare_capture.py CAPTURE SCREEN AFTER READING_FILE PID [POPUPS]
  POPUPS: how many popups the capture must keep (default 1)
"""
import json
import sys

from PIL import Image, ImageChops


def kept_windows(reading, pid):
    windows = reading["windows"]
    ids = [w["id"] for w in windows]
    focus = reading["focus"]
    if focus not in ids:
        raise SystemExit(f"FAIL: the focused window {focus!r} is not listed")
    window = windows[ids.index(focus)]
    if window["pid"] != pid:
        raise SystemExit(f"FAIL: the focused window is of pid {window['pid']}, not {pid}")
    above = windows[:ids.index(focus)]
    popups = [w for w in above if w["shown"] and w["popup"] and not w["decorated"]
              and (w["pid"] == pid or w["transientFor"] == focus)]
    menus = [w for w in windows if w["shown"] and w["menu"] and w not in popups]
    return window, popups + menus


def main():
    capture_path, screen_path, after_path, reading_path, pid = sys.argv[1:6]
    wanted_popups = int(sys.argv[6]) if len(sys.argv) > 6 else 1
    with open(reading_path, encoding="utf-8") as f:
        reading = json.loads(f.read().splitlines()[-1])
    window, popups = kept_windows(reading, int(pid))
    failures = 0

    def check(ok, what):
        nonlocal failures
        print(("ok: " if ok else "FAIL: ") + what)
        failures += 0 if ok else 1

    check(len(popups) == wanted_popups, f"{len(popups)} popups kept with the window, {wanted_popups} wanted")
    boxes = [tuple(window["frame"])] + [tuple(p["frame"]) for p in popups]
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    capture = Image.open(capture_path).convert("RGB")
    screen = Image.open(screen_path).convert("RGB")
    check(capture.size == (right - left, bottom - top),
          f"the capture {capture.size} is the box {(left, top, right, bottom)} of the window and its popups")
    after = Image.open(after_path).convert("RGB")
    changed = [box for box in boxes[1:] if ImageChops.difference(screen.crop(box), after.crop(box)).getbbox()]
    check(not changed, f"the popups are as they were after the press (changed: {changed})")
    if capture.size == (right - left, bottom - top):
        # The reference: white, with the screen pasted inside each kept frame.
        reference = Image.new("RGB", capture.size, (255, 255, 255))
        for box in boxes:
            reference.paste(screen.crop(box), (box[0] - left, box[1] - top))
        r, g, b = ImageChops.difference(capture, reference).split()
        differ = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v else 0)
        wrong = differ.histogram()[255]
        if wrong:
            x, y = differ.getbbox()[:2]
            print(f"-- differing pixels from ({x + left}, {y + top}): {capture.getpixel((x, y))}, wanted "
                  f"{reference.getpixel((x, y))}")
        check(not wrong, f"the screen inside the window and its popups, white elsewhere ({wrong} pixels differ)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
