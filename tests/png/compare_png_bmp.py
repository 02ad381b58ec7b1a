#!/usr/bin/python3
"""Checks every NAME.png in a folder against NAME.bmp beside it, both decoded
by Pillow: the same size and the same pixels. The PNG must be opaque (no
alpha channel): 8-bit RGB for pictures above 8 bits, a palette image at 8
bits and fewer. At 16 bits the BMP holds 5 bits a channel; the PNG must have
the same 5 bits on top, widened to the full 0..255 range by repeating them
(31 is 255).

usage: compare_png_bmp.py FOLDER
"""
import pathlib
import sys

from PIL import Image


def bmp_bits(path):
    with open(path, "rb") as f:
        return int.from_bytes(f.read(30)[28:30], "little")


def check(png_path, bmp_path):
    if png_path.stat().st_size == 0 or bmp_path.stat().st_size == 0:
        if png_path.stat().st_size != bmp_path.stat().st_size:
            return "one file is empty and the other is not"
        return None
    bits = bmp_bits(bmp_path)
    png = Image.open(png_path)
    if png.format != "PNG":
        return f"not a PNG but {png.format}"
    expected_mode = "P" if bits <= 8 else "RGB"
    if png.mode != expected_mode:
        return f"mode {png.mode}, wanted {expected_mode} for a {bits}-bit picture"
    if "transparency" in png.info:
        return "has transparency"
    bmp = Image.open(bmp_path)
    if png.size != bmp.size:
        return f"size {png.size}, the BMP's {bmp.size}"
    got = png.convert("RGB").tobytes()
    want = bmp.convert("RGB").tobytes()
    for i, (p, b) in enumerate(zip(got, want)):
        if bits == 16:
            top = p >> 3
            ok = top == (b >> 3) and p == (top << 3 | top >> 2)
        else:
            ok = p == b
        if not ok:
            pixel = i // 3
            x, y = pixel % png.size[0], pixel // png.size[0]
            return f"pixel {x},{y} channel {i % 3}: PNG {p}, BMP {b}"
    return None


def main(folder):
    failures = 0
    pngs = sorted(pathlib.Path(folder).glob("*.png"))
    if not pngs:
        print(f"FAIL: no PNG files in {folder}")
        return 1
    for png_path in pngs:
        problem = check(png_path, png_path.with_suffix(".bmp"))
        print(f"{'FAIL' if problem else 'ok'}: {png_path.name}{': ' + problem if problem else ''}")
        failures += bool(problem)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
