#!/usr/bin/python3
"""Checks that the picture on the clipboard is the capture file's picture.

Usage: compare_clipboard.py CAPTURE.bmp CLIPBOARD.bmp

CLIPBOARD.bmp is the clipboard's CF_DIB as the probe wrote it out. Both are
decoded by Pillow: same size, same bits per pixel, every pixel the same.
"""
import struct
import sys

from PIL import Image, ImageChops


def bits_per_pixel(path):
    with open(path, "rb") as f:
        head = f.read(30)
    return struct.unpack_from("<H", head, 28)[0]


def main(argv):
    capture_path, clipboard_path = argv[1], argv[2]
    depths = bits_per_pixel(capture_path), bits_per_pixel(clipboard_path)
    if depths[0] != depths[1]:
        print(f"FAIL: capture has {depths[0]} bits per pixel, clipboard {depths[1]}")
        return 1
    capture = Image.open(capture_path).convert("RGB")
    clipboard = Image.open(clipboard_path).convert("RGB")
    if capture.size != clipboard.size:
        print(f"FAIL: capture is {capture.size}, clipboard {clipboard.size}")
        return 1
    box = ImageChops.difference(capture, clipboard).getbbox()
    if box is not None:
        print(f"FAIL: pixels differ within {box}")
        return 1
    print(f"OK: {capture.size[0]} x {capture.size[1]} at {depths[0]} bits, every pixel the same")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
