#!/usr/bin/env python3
"""A contact sheet of levels: one picture of each level's opening frame, side by side in a grid.

Each level is played headless for a moment with the built-in player and its frame saved; the frames
are shrunk and tiled into one PNG, in level order, left to right. Plain Python: PNG reading and
writing are done here with zlib, so nothing has to be installed.

    tools/contact_sheet.py VEXA OUT.png [FIRST-LAST] [--at SECONDS] [--columns N]
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

from make_icon import read_png

SHOT_SIZE = (162, 288)   # each level's frame, in pixels
LABEL_HEIGHT = 9         # a strip above each frame with its level number
BACKGROUND = (40, 40, 48)

# ---------------------------------------------------------------- PNG


def write_png(path, width, height, pixel_rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixel_rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- digits for the labels

DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def draw_number(canvas, x0, y0, number, colour=(255, 255, 255)):
    for k, ch in enumerate(str(number)):
        bits = DIGITS[int(ch)]
        for i, bit in enumerate(bits):
            if bit == "1":
                for dy in range(2):
                    for dx in range(2):
                        canvas[y0 + (i // 3) * 2 + dy - 1][x0 + k * 8 + (i % 3) * 2 + dx] = colour


# ---------------------------------------------------------------- shots


def shoot(vexa, number, at, folder):
    out = os.path.join(folder, f"level{number}.png")
    with tempfile.TemporaryDirectory(prefix="vexa-sheet-") as data:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([vexa, "--headless", "--data-dir", data, "--level", str(number), "--start", "level",
                              "--autoplay", "--seed", "1", "--max-seconds", str(at + 0.1), "--at", str(at),
                              "--screenshot", out, "--size", f"{SHOT_SIZE[0]}x{SHOT_SIZE[1]}"],
                             capture_output=True, text=True, env=env)
    if run.returncode != 0 or not os.path.exists(out):
        raise RuntimeError(f"level {number}: no screenshot (exit {run.returncode}): {run.stderr.strip()[-300:]}")
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("vexa")
    parser.add_argument("out")
    parser.add_argument("levels", nargs="?", default="1-137")
    parser.add_argument("--at", type=float, default=0.4, help="game seconds into the level (default 0.4)")
    parser.add_argument("--columns", type=int, default=14)
    args = parser.parse_args(argv[1:])
    if not os.access(args.vexa, os.X_OK):
        raise SystemExit(f"contact_sheet.py: {args.vexa} is not an executable vexa")
    try:
        first, last = (int(v) for v in args.levels.split("-"))
    except ValueError:
        raise SystemExit(f"contact_sheet.py: levels are given as FIRST-LAST, not {args.levels!r}")
    if not 1 <= first <= last:
        raise SystemExit(f"contact_sheet.py: no levels in {args.levels}")
    numbers = list(range(first, last + 1))
    with tempfile.TemporaryDirectory(prefix="vexa-sheet-shots-") as folder:
        with ThreadPoolExecutor(max_workers=4) as pool:
            paths = list(pool.map(lambda n: shoot(args.vexa, n, args.at, folder), numbers))
        frames = [read_png(p) for p in paths]
    tile_w, tile_h = SHOT_SIZE[0], SHOT_SIZE[1] + LABEL_HEIGHT
    columns = min(args.columns, len(numbers))
    rows_count = (len(numbers) + columns - 1) // columns
    width, height = columns * (tile_w + 2), rows_count * (tile_h + 2)
    canvas = [[BACKGROUND] * width for _ in range(height)]
    for index, (number, (w, h, pixels)) in enumerate(zip(numbers, frames)):
        x0 = (index % columns) * (tile_w + 2)
        y0 = (index // columns) * (tile_h + 2)
        draw_number(canvas, x0 + 3, y0 + 2, number)
        for y in range(min(h, SHOT_SIZE[1])):
            canvas[y0 + LABEL_HEIGHT + y][x0:x0 + min(w, tile_w)] = pixels[y][:tile_w]
    write_png(args.out, width, height, canvas)
    print(f"{len(numbers)} levels on {args.out} ({width}x{height})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
