#!/usr/bin/env python3
"""glyph_box.py X Y WIDTH HEIGHT < IMAGE.ppm

Reads a binary PPM (P6, maxval 255) from standard input, as `convert FILE ppm:-` writes it, and
prints "WIDTH HEIGHT" of the smallest box that holds every glyph pixel inside the given box of a
key: a pixel is part of the label when it stands apart from the key's face, taken from the
box's inner corner. A 3 px margin keeps the key's 1 px border and its antialiasing out.
Exits 1 when the box holds no label at all, 2 on an unreadable image.
"""

import sys

MARGIN = 3
# Out of 255 on the sum of the channels' differences: well above antialiasing noise on a flat
# face, well below the contrast of a label on it.
THRESHOLD = 120


def read_token(data, pos):
    while pos < len(data):
        if data[pos : pos + 1] == b"#":
            while pos < len(data) and data[pos : pos + 1] not in (b"\n", b"\r"):
                pos += 1
        elif data[pos : pos + 1].isspace():
            pos += 1
        else:
            break
    start = pos
    while pos < len(data) and not data[pos : pos + 1].isspace():
        pos += 1
    return data[start:pos], pos


def read_ppm(data):
    magic, pos = read_token(data, 0)
    width, pos = read_token(data, pos)
    height, pos = read_token(data, pos)
    maxval, pos = read_token(data, pos)
    if magic != b"P6" or int(maxval) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(width), int(height)
    # One whitespace byte ends the header.
    pixels = data[pos + 1 : pos + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise ValueError("the image is cut short")
    return width, height, pixels


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    bx, by, bw, bh = (int(v) for v in sys.argv[1:])
    try:
        width, height, pixels = read_ppm(sys.stdin.buffer.read())
    except ValueError as error:
        print(f"glyph_box: {error}", file=sys.stderr)
        return 2
    left, top = bx + MARGIN, by + MARGIN
    right, bottom = min(bx + bw - MARGIN, width), min(by + bh - MARGIN, height)
    if left >= right or top >= bottom:
        print("glyph_box: the box lies outside the image", file=sys.stderr)
        return 2

    def rgb(x, y):
        i = 3 * (y * width + x)
        return pixels[i : i + 3]

    face = rgb(left, top)
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if sum(abs(a - b) for a, b in zip(rgb(x, y), face)) > THRESHOLD:
                xs.append(x)
                ys.append(y)
    if not xs:
        return 1
    print(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
