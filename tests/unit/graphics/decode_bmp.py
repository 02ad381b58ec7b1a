"""Decodes a BMP file with the Python imaging library, independently of Vistrel.

Usage: decode_bmp.py INPUT.bmp OUTPUT
OUTPUT receives one text line "FORMAT WIDTH HEIGHT" followed by the picture's
pixels as red, green, blue bytes, rows top-down, left to right.
Exit status 3 when the library is missing, so the caller can tell that apart
from a file the library rejects.
"""
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(3)


def main(source, target):
    with Image.open(source) as image:
        image.load()
        rgb = image.convert("RGB")
        with open(target, "wb") as out:
            out.write(b"%s %d %d\n" % (image.format.encode(), rgb.width, rgb.height))
            out.write(rgb.tobytes())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
