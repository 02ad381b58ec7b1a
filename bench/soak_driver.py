#!/usr/bin/python3
"""Soak driver: presses Ctrl+F1 through XTest PRESSES times, waits after each
press for its capture file, removes it (so the folder stays small) and
samples the program's VmRSS every tenth of the run. A press whose file takes
longer than 5 s is reported as a stall; one that gives no file within 30 s,
the program ending, or files and presses differing fail the soak (a
screenshot of the screen at that moment is left beside the captures).

Usage: soak_driver.py PID FOLDER PRESSES
"""
import os
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit("the program ended")


def captures(folder):
    return [e.path for e in os.scandir(folder) if e.name.endswith(".bmp")]


def main():
    pid, folder, presses = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    every = max(presses // 10, 1)
    d = display.Display()
    ctrl = d.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    f1 = d.keysym_to_keycode(XK.string_to_keysym("F1"))
    files = 0
    stalls = []
    start = time.monotonic()
    print("presses  files  VmRSS (KiB)")
    print(f"{0:7d} {0:6d}  {rss_kib(pid)}", flush=True)
    for i in range(1, presses + 1):
        for code, kind in ((ctrl, X.KeyPress), (f1, X.KeyPress), (f1, X.KeyRelease), (ctrl, X.KeyRelease)):
            xtest.fake_input(d, kind, code)
        d.sync()
        pressed = time.monotonic()
        while not (found := captures(folder)):
            if time.monotonic() - pressed > 30.0:
                shot = os.path.join(folder, f"no-file-at-press-{i}.png")
                subprocess.run(["import", "-window", "root", shot], check=False)
                raise SystemExit(f"press {i}: no file within 30 s (screen: {shot})")
            time.sleep(0.001)
        if time.monotonic() - pressed > 5.0:
            stalls.append((i, time.monotonic() - pressed))
        files += len(found)
        for path in found:
            os.unlink(path)
        os.kill(pid, 0)
        if i % every == 0:
            print(f"{i:7d} {files:6d}  {rss_kib(pid)}", flush=True)
    print(f"{presses} presses, {files} files, {time.monotonic() - start:.0f} s")
    for press, seconds in stalls:
        print(f"press {press}: its file took {seconds:.1f} s")
    if files != presses:
        raise SystemExit("files and presses differ")


if __name__ == "__main__":
    main()
