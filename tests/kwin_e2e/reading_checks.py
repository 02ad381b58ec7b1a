"""Checks of the readings the companion sends, against what the test read by
its own means: KWin's own pictures of the screen and of single windows
(ScreenShot2, through vistrel_kwin_screenshot).

Usage: reading_checks.py window READINGS PID CAPTION   the last reading's
           focused window of PID with that caption, shown and decorated:
           print its id, exit 1 if none
       reading_checks.py shown READINGS PID CAPTION    the same, focused or
           not: print its frame's left, top, right and bottom
       reading_checks.py popups READINGS PID COUNT   exit 0 when the last
           reading has COUNT shown popups of PID
       reading_checks.py other READINGS PID CAPTION  a shown window of PID
           with another caption (a box): print its caption, exit 1 if none
       reading_checks.py corner READINGS PID CAPTION exit 0 when the shown
           window of PID with that caption is in the screen's bottom right
       reading_checks.py past READINGS PID CAPTION   exit 0 when a shown popup
           of PID reaches past the frame of its window with that caption
       reading_checks.py popup READINGS PID     a shown popup of PID in the
           last reading: print its id, exit 1 if none
       reading_checks.py frames READING_FILE PID CAPTION SCREEN WINDOW POPUP AFTER
           the reading (one line) against the screen's picture while the menu
           was open (SCREEN), KWin's pictures of the window and of the popup
           alone, and the screen after the press (AFTER)
"""
import json
import sys

from PIL import Image, ImageChops

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def last_reading(path):
    with open(path, encoding="utf-8") as readings:
        lines = readings.read().splitlines()
    return json.loads(lines[-1]) if lines else None


def shown_window(reading, pid, caption):
    for w in reading["windows"]:
        if w["pid"] == pid and w["caption"] == caption and w["shown"] and w["decorated"] and not w["popup"]:
            return w
    return None


def focused_window(reading, pid, caption):
    window = shown_window(reading, pid, caption)
    return window if window and window["id"] == reading["focus"] else None


def popup_of(reading, pid):
    for w in reading["windows"]:
        if w["pid"] == pid and w["popup"] and w["shown"]:
            return w
    return None


def size(frame):
    return frame[2] - frame[0], frame[3] - frame[1]


def mismatches(a, b, mask):
    """How many pixels of two same-sized RGB pictures differ where the mask
    (mode L) is 255."""
    r, g, b_ = ImageChops.difference(a, b).split()
    differ = ImageChops.lighter(ImageChops.lighter(r, g), b_).point(lambda v: 255 if v else 0)
    return ImageChops.multiply(differ, mask).histogram()[255]


class Alone:
    """KWin's picture of one window alone. A client that draws its own
    shadow (GTK) makes it larger than the frame: the frame is the opaque
    part, where alpha is 255 (less rounded corners)."""

    def __init__(self, path):
        picture = Image.open(path).convert("RGBA")
        self.size = picture.size
        opaque = picture.getchannel("A").point(lambda a: 255 if a == 255 else 0)
        self.box = opaque.getbbox() or (0, 0, 0, 0)
        self.content = picture.convert("RGB").crop(self.box)
        self.opaque = opaque.crop(self.box)

    def frame_size(self):
        return self.box[2] - self.box[0], self.box[3] - self.box[1]

    def footprint(self, frame):
        """Where the whole picture lies on the screen, shadow included, when
        its opaque part is at the frame."""
        left, top = frame[0] - self.box[0], frame[1] - self.box[1]
        return left, top, left + self.size[0], top + self.size[1]


def frames(reading_path, pid, caption, screen_path, window_path, popup_path, after_path):
    with open(reading_path, encoding="utf-8") as f:
        reading = json.loads(f.read())
    screen = Image.open(screen_path).convert("RGB")
    check(reading["desktop"] == [0, 0, screen.width, screen.height], f"the desktop {reading['desktop']}")
    check(reading["monitors"] == [[0, 0, screen.width, screen.height]], f"one monitor {reading['monitors']}")
    cursor = reading["cursor"]
    check(0 <= cursor[0] < screen.width and 0 <= cursor[1] < screen.height, f"the cursor {cursor} on the screen")
    window = focused_window(reading, pid, caption)
    popup = popup_of(reading, pid)
    check(window is not None, f"the focused window \"{caption}\" of pid {pid}, shown and decorated")
    check(popup is not None, f"a shown popup of pid {pid}")
    if window is None or popup is None:
        return
    ids = [w["id"] for w in reading["windows"]]
    check(ids.index(popup["id"]) < ids.index(window["id"]), "the popup is listed above its window")
    check(popup["transientFor"] == window["id"], f"the popup is transient for the window ({popup['transientFor']})")
    dangling = [w["transientFor"] for w in reading["windows"] if w["transientFor"] not in ids + [""]]
    check(not dangling, f"every transientFor names a listed window ({dangling})")
    check(len(set(ids)) == len(ids) and all(ids), "every window has an id of its own")
    # KWin's own pictures of each window alone: their opaque parts as large
    # as the frames read, and equal to the screen's pixels there, so each
    # frame is where the window is, to the pixel.
    popup_alone, window_alone = Alone(popup_path), Alone(window_path)
    for name, alone, frame in (("popup", popup_alone, popup["frame"]), ("window", window_alone, window["frame"])):
        check(alone.frame_size() == size(frame),
              f"the {name}'s frame {frame} is as large as its opaque picture {alone.frame_size()}")
    if popup_alone.frame_size() == size(popup["frame"]):
        wrong = mismatches(screen.crop(tuple(popup["frame"])), popup_alone.content, popup_alone.opaque)
        check(wrong == 0, f"the screen inside the popup's frame is the popup's picture ({wrong} pixels differ)")
    if window_alone.frame_size() == size(window["frame"]):
        # The popup and its shadow stand over part of the window: compare
        # the rest.
        left, top = window["frame"][:2]
        mask = window_alone.opaque.copy()
        over = popup_alone.footprint(popup["frame"])
        mask.paste(0, (over[0] - left, over[1] - top, over[2] - left, over[3] - top))
        wrong = mismatches(screen.crop(tuple(window["frame"])), window_alone.content, mask)
        compared = mask.histogram()[255]
        check(wrong == 0 and compared >= 1000, "the screen inside the window's frame, outside the popup, is the"
              f" window's picture ({wrong} of {compared} pixels differ)")
    after = Image.open(after_path).convert("RGB")
    frame = tuple(popup["frame"])
    wrong = mismatches(after.crop(frame), screen.crop(frame), Image.new("L", size(frame), 255))
    check(wrong == 0, f"the popup is still on the screen after the press ({wrong} pixels differ)")


def main():
    command, *args = sys.argv[1:]
    if command == "window":
        reading = last_reading(args[0])
        found = reading and focused_window(reading, int(args[1]), args[2])
        if not found:
            sys.exit(1)
        print(found["id"])
    elif command == "shown":
        reading = last_reading(args[0])
        found = reading and shown_window(reading, int(args[1]), args[2])
        if not found:
            sys.exit(1)
        print(*found["frame"])
    elif command == "popup":
        reading = last_reading(args[0])
        found = reading and popup_of(reading, int(args[1]))
        if not found:
            sys.exit(1)
        print(found["id"])
    elif command == "popups":
        reading = last_reading(args[0])
        shown = [w for w in reading["windows"] if w["pid"] == int(args[1]) and w["popup"] and w["shown"]]
        sys.exit(0 if len(shown) == int(args[2]) else 1)
    elif command == "other":
        reading = last_reading(args[0])
        found = [w for w in reading["windows"] if w["pid"] == int(args[1]) and w["shown"] and not w["popup"]
                 and w["caption"] != args[2]]
        if not found:
            sys.exit(1)
        print(found[0]["caption"])
    elif command == "corner":
        reading = last_reading(args[0])
        window = shown_window(reading, int(args[1]), args[2])
        desktop = reading["desktop"]
        sys.exit(0 if window and window["frame"][2:] == desktop[2:] else 1)
    elif command == "past":
        reading = last_reading(args[0])
        window = shown_window(reading, int(args[1]), args[2])
        popup = popup_of(reading, int(args[1]))
        if not window or not popup:
            sys.exit(1)
        (wl, wt, wr, wb), (pl, pt, pr, pb) = window["frame"], popup["frame"]
        sys.exit(0 if pt < wt or pb > wb or pl < wl or pr > wr else 1)
    elif command == "frames":
        frames(args[0], int(args[1]), *args[2:])
        if failures:
            sys.exit(1)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
