#!/usr/bin/env python3
"""Cuts the desktop icon out of a screenshot of the game: a square around a point, scaled down with a
box filter, its corners rounded off into transparency.

    tools/make_icon.py SHOT.png CX CY SIDE OUT.png [SIZE]

SHOT.png is an 8-bit RGB or RGBA PNG (what `vexa --screenshot` writes); CX CY is the square's centre
and SIDE its side in the screenshot's pixels; SIZE is the icon's side (default 256).
"""

import struct
import sys
import zlib

from make_sprites import write_png


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA PNG files without interlacing are read")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    pixels = [[tuple(row[x * channels:x * channels + 3]) for x in range(width)] for row in rows]
    return width, height, pixels


def icon(pixels, cx, cy, side, size):
    height, width = len(pixels), len(pixels[0])
    x0, y0 = cx - side // 2, cy - side // 2
    if x0 < 0 or y0 < 0 or x0 + side > width or y0 + side > height:
        raise ValueError("the square leaves the screenshot (%dx%d)" % (width, height))
    scale = side / size
    radius = size * 0.18
    out = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            sx0, sx1 = int(x0 + x * scale), max(int(x0 + x * scale) + 1, int(x0 + (x + 1) * scale))
            sy0, sy1 = int(y0 + y * scale), max(int(y0 + y * scale) + 1, int(y0 + (y + 1) * scale))
            total, n = [0, 0, 0], 0
            for sy in range(sy0, sy1):
                for sx in range(sx0, sx1):
                    p = pixels[sy][sx]
                    total[0] += p[0]; total[1] += p[1]; total[2] += p[2]
                    n += 1
            # Rounded corners: coverage of the pixel centre by the corner's circle, softened one pixel.
            dx = max(radius - (x + 0.5), (x + 0.5) - (size - radius), 0)
            dy = max(radius - (y + 0.5), (y + 0.5) - (size - radius), 0)
            alpha = min(1.0, max(0.0, radius - (dx * dx + dy * dy) ** 0.5 + 0.5))
            row += bytes([t // n for t in total] + [int(alpha * 255)])
        out.append(row)
    return out


def main():
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    shot, cx, cy, side, target = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    size = int(sys.argv[6]) if len(sys.argv) == 7 else 256
    try:
        _, _, pixels = read_png(shot)
        rows = icon(pixels, cx, cy, side, size)
    except (OSError, ValueError) as e:
        sys.exit("make_icon: " + str(e))
    write_png(target, size, size, rows)


if __name__ == "__main__":
    main()
