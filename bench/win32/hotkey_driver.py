#!/usr/bin/python3
"""Presses two resident programs' hotkeys in turn with XTest and times each
press until its new capture file stands complete (final name, so the move
into place has happened). Prints the medians and their ratio, then the
programs' peak memory (VmHWM of the Wine processes).

Usage: hotkey_driver.py ROUNDS VISTREL_FOLDER VISTREL_PID REFERENCE_FOLDER REFERENCE_PID
"""
import os
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def finals(folder, prefix):
    # Vistrel's as BMP or PNG (--format png), the reference's as BMP.
    return {e.name for e in os.scandir(folder)
            if e.name.startswith(prefix) and e.name.endswith((".bmp", ".png"))}


def press(d, keycode_ctrl, keycode):
    for code, kind in ((keycode_ctrl, X.KeyPress), (keycode, X.KeyPress),
                       (keycode, X.KeyRelease), (keycode_ctrl, X.KeyRelease)):
        xtest.fake_input(d, kind, code)
    d.sync()


def timed_press(d, ctrl, key, folder, prefix, timeout=10.0):
    before = finals(folder, prefix)
    start = time.perf_counter()
    press(d, ctrl, key)
    while True:
        now = finals(folder, prefix)
        if now - before:
            return (time.perf_counter() - start) * 1000.0
        if time.perf_counter() - start > timeout:
            raise SystemExit(f"no new {prefix} file in {folder} after {timeout} s")
        time.sleep(0.0005)


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    rounds = int(sys.argv[1])
    vistrel_folder, vistrel_pid = sys.argv[2], int(sys.argv[3])
    reference_folder, reference_pid = sys.argv[4], int(sys.argv[5])
    d = display.Display()
    ctrl = d.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    f1 = d.keysym_to_keycode(XK.string_to_keysym("F1"))
    f2 = d.keysym_to_keycode(XK.string_to_keysym("F2"))
    subjects = [("vistrel (Ctrl+F1)", f1, vistrel_folder, "Vistrel"),
                ("reference (Ctrl+F2)", f2, reference_folder, "reference")]
    times = {name: [] for name, *_ in subjects}
    for r in range(rounds + 3):
        for name, key, folder, prefix in subjects:
            ms = timed_press(d, ctrl, key, folder, prefix)
            if r >= 3:  # warm-up rounds fault in the programs' kept pictures
                times[name].append(ms)
            time.sleep(0.05)
    print("| subject | median | p10 | p90 |")
    print("|---|---|---|---|")
    for name, values in times.items():
        deciles = statistics.quantiles(values, n=10)
        print(f"| {name} | {statistics.median(values):.1f} ms | {deciles[0]:.1f} ms | {deciles[-1]:.1f} ms |")
    ratio = statistics.median(times[subjects[0][0]]) / statistics.median(times[subjects[1][0]])
    print(f"vistrel / reference: {ratio:.2f}")
    print(f"peak memory (VmHWM): vistrel {peak_kib(vistrel_pid)} KiB, "
          f"reference {peak_kib(reference_pid)} KiB")


if __name__ == "__main__":
    main()
