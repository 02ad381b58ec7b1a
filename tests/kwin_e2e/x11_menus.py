"""Adds the open menus of X11 programs under Xwayland to the last reading of
the test's probe (KWin 5.27 lists them to no script), as the test itself
sees them on $DISPLAY with xwininfo: every mapped override-redirect child of
the root that shows something, topmost first, above KWin's windows, as an open menu. The new
reading is appended to the file as its last line.

Usage: x11_menus.py READING_FILE (prints how many menus it added)
"""
import json
import re
import subprocess
import sys


def xwininfo(*arguments):
    return subprocess.run(["xwininfo", *arguments], check=True, capture_output=True, text=True).stdout


def field(text, name):
    found = re.search(r"^\s*" + re.escape(name) + r":\s*(.*)$", text, re.MULTILINE)
    return found.group(1).strip() if found else ""


def open_menus():
    # Listed bottom to top, as the server stacks them.
    children = re.findall(r"^\s+(0x[0-9a-f]+)", xwininfo("-root", "-children"), re.MULTILINE)
    menus = []
    for window in reversed(children):
        try:
            info = xwininfo("-id", window)
        except subprocess.CalledProcessError:
            continue  # gone meanwhile
        # KWin's own input-only windows show nothing.
        if (field(info, "Map State") != "IsViewable" or field(info, "Override Redirect State") != "yes"
                or field(info, "Class") == "InputOnly"):
            continue
        # The upper left is the border's outer corner; the size is inside it.
        left, top = int(field(info, "Absolute upper-left X")), int(field(info, "Absolute upper-left Y"))
        border = int(field(info, "Border width"))
        width, height = int(field(info, "Width")) + 2 * border, int(field(info, "Height")) + 2 * border
        menus.append({"id": "x11-" + window, "pid": 0, "caption": "", "popup": True, "menu": True,
                      "decorated": False, "shown": True, "transientFor": "",
                      "frame": [left, top, left + width, top + height]})
    return menus


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        reading = json.loads(f.read().splitlines()[-1])
    menus = open_menus()
    reading["windows"] = menus + reading["windows"]
    with open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps(reading) + "\n")
    print(len(menus))


if __name__ == "__main__":
    main()
