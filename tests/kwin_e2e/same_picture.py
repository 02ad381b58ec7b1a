"""Exits 0 when the pasted file (PNG or BMP, decoded by Pillow) has the
reference's pixels, else says where they differ.
Usage: same_picture.py PASTED REFERENCE (a file Pillow reads)"""
import sys

from PIL import Image

pasted, reference = (Image.open(path) for path in sys.argv[1:3])
kind = pasted.format
pasted, reference = pasted.convert('RGB'), reference.convert('RGB')
if pasted.size != reference.size:
    sys.exit(f'{kind} of {pasted.size[0]} x {pasted.size[1]}, not {reference.size[0]} x {reference.size[1]}')
if pasted.tobytes() != reference.tobytes():
    width = pasted.size[0]
    a, b = pasted.tobytes(), reference.tobytes()
    first = next(i for i in range(len(a)) if a[i] != b[i]) // 3
    sys.exit(f'{kind}: pixel {first % width},{first // width} is {pasted.getpixel((first % width, first // width))}, '
             f'not {reference.getpixel((first % width, first // width))}')
print(f'{kind} {pasted.size[0]} x {pasted.size[1]}: the same pixels')
