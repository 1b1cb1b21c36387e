#!/usr/bin/env python3
"""Interface pictures of the game: white shapes on transparency, tinted by the images that use them,
and the coloured chapter backgrounds of the level selection (LevelBg0..4).

Writes PNGs under assets/Resources/UI/ with nothing but the standard library (zlib + struct).
Shapes are described as coverage functions over a unit square and rendered with 4x4 supersampling,
so edges stay smooth when the canvas scales them.

    python3 tools/make_sprites.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "Resources", "UI")


def write_png(path, width, height, rgba_rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- shapes: f(x, y) -> inside
# Coordinates: x to the right, y up, both 0..1 over the picture (aspect handled by the caller).

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r, aspect=1.0):
    """A rounded rectangle; `aspect` = width/height of the picture keeps the corners round."""
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        px = x * aspect
        cx = min(max(px, x0 * aspect + r), x1 * aspect - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (px - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                hit = not hit
        return hit
    return inside


def rotated_box(cx, cy, w, h, angle):
    ca, sa = math.cos(angle), math.sin(angle)
    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = dx * ca + dy * sa
        v = -dx * sa + dy * ca
        return abs(u) <= w / 2 and abs(v) <= h / 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, *bs):
    return lambda x, y: a(x, y) and not any(b(x, y) for b in bs)


def arc(cx, cy, r0, r1, a0, a1):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not (r0 * r0 <= d <= r1 * r1):
            return False
        a = math.atan2(y - cy, x - cx) % (2 * math.pi)
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi / 2 + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def render(name, width, height, shape, samples=4, rgb=(255, 255, 255)):
    rows = []
    for py in range(height):
        row = bytearray()
        y_base = 1.0 - (py + 0.5) / height
        for px in range(width):
            hits = 0
            for sy in range(samples):
                y = 1.0 - (py + (sy + 0.5) / samples) / height
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / width
                    if shape(x, y):
                        hits += 1
            a = round(255 * hits / (samples * samples))
            row += bytes(rgb + (a,))
        rows.append(row)
        del y_base
    write_png(os.path.join(OUT, name + ".png"), width, height, rows)


# ---------------------------------------------------------------- the pictures

def pictures():
    s = {}
    # Panels and buttons at the aspect they are drawn at.
    s["Panel"] = (240, 300, rounded(0, 0, 1, 1, 0.09, 240 / 300))
    s["Pill"] = (320, 100, rounded(0, 0, 1, 1, 0.5, 320 / 100))
    s["PillWide"] = (400, 100, rounded(0, 0, 1, 1, 0.5, 400 / 100))
    s["Round"] = (128, 128, circle(0.5, 0.5, 0.5))
    s["RoundedSquare"] = (128, 128, rounded(0, 0, 1, 1, 0.22))
    s["Frame"] = (128, 128, minus(rounded(0, 0, 1, 1, 0.22), rounded(0.07, 0.07, 0.93, 0.93, 0.16)))
    s["Star"] = (128, 128, polygon(star_points(0.5, 0.47, 0.5, 0.22)))
    s["Coin"] = (96, 96, minus(circle(0.5, 0.5, 0.48), ring(0.5, 0.5, 0.3, 0.36)))
    teeth = [rotated_box(0.5, 0.5, 0.9, 0.16, i * math.pi / 4) for i in range(4)]
    s["Gear"] = (128, 128, minus(union(circle(0.5, 0.5, 0.33), *teeth), circle(0.5, 0.5, 0.14)))
    speaker = union(box(0.12, 0.36, 0.3, 0.64), polygon([(0.26, 0.5), (0.52, 0.82), (0.52, 0.18)]))
    waves = union(arc(0.5, 0.5, 0.2, 0.27, 5.5, 0.78), arc(0.5, 0.5, 0.34, 0.41, 5.5, 0.78))
    s["SoundOn"] = (128, 128, union(speaker, waves))
    cross = union(rotated_box(0.76, 0.5, 0.34, 0.07, math.pi / 4), rotated_box(0.76, 0.5, 0.34, 0.07, -math.pi / 4))
    s["SoundOff"] = (128, 128, union(speaker, cross))
    phone = minus(rounded(0.34, 0.14, 0.66, 0.86, 0.07), rounded(0.39, 0.24, 0.61, 0.76, 0.02))
    buzz = union(box(0.2, 0.35, 0.25, 0.65), box(0.75, 0.35, 0.8, 0.65), box(0.08, 0.42, 0.13, 0.58),
                 box(0.87, 0.42, 0.92, 0.58))
    s["VibroOn"] = (128, 128, union(phone, buzz))
    s["VibroOff"] = (128, 128, union(phone, rotated_box(0.5, 0.5, 0.9, 0.07, math.pi / 4)))
    s["Bulb"] = (128, 128, union(circle(0.5, 0.6, 0.27), polygon([(0.33, 0.45), (0.67, 0.45), (0.6, 0.3), (0.4, 0.3)]),
                                  rounded(0.38, 0.18, 0.62, 0.27, 0.03), rounded(0.41, 0.08, 0.59, 0.16, 0.04)))
    s["Restart"] = (128, 128, union(arc(0.5, 0.5, 0.24, 0.35, 0.0, 4.9),
                                     polygon([(0.7, 0.62), (0.98, 0.62), (0.84, 0.4)])))
    s["Skip"] = (128, 128, union(polygon([(0.12, 0.2), (0.12, 0.8), (0.5, 0.5)]),
                                  polygon([(0.48, 0.2), (0.48, 0.8), (0.86, 0.5)]), box(0.84, 0.2, 0.92, 0.8)))
    s["Play"] = (128, 128, polygon([(0.3, 0.15), (0.3, 0.85), (0.85, 0.5)]))
    s["Close"] = (128, 128, union(rotated_box(0.5, 0.5, 0.8, 0.14, math.pi / 4),
                                   rotated_box(0.5, 0.5, 0.8, 0.14, -math.pi / 4)))
    s["Lock"] = (128, 128, union(rounded(0.2, 0.1, 0.8, 0.56, 0.08), arc(0.5, 0.56, 0.16, 0.25, 0.0, math.pi),
                                  box(0.25, 0.5, 0.34, 0.58), box(0.66, 0.5, 0.75, 0.58)))
    s["Cart"] = (128, 128, union(polygon([(0.12, 0.78), (0.26, 0.78), (0.36, 0.36), (0.82, 0.36), (0.9, 0.66), (0.3, 0.66),
                                           (0.29, 0.7), (0.2, 0.7)]),
                                  circle(0.4, 0.22, 0.08), circle(0.76, 0.22, 0.08)))
    s["Shirt"] = (128, 128, polygon([(0.3, 0.88), (0.42, 0.88), (0.5, 0.8), (0.58, 0.88), (0.7, 0.88), (0.95, 0.68),
                                     (0.84, 0.52), (0.74, 0.6), (0.74, 0.1), (0.26, 0.1), (0.26, 0.6), (0.16, 0.52),
                                     (0.05, 0.68)]))
    s["Grid"] = (128, 128, union(*[rounded(0.1 + 0.43 * i, 0.1 + 0.43 * j, 0.47 + 0.43 * i, 0.47 + 0.43 * j, 0.07)
                                   for i in range(2) for j in range(2)]))
    s["Video"] = (128, 128, union(rounded(0.08, 0.26, 0.66, 0.74, 0.08), polygon([(0.7, 0.5), (0.94, 0.74), (0.94, 0.26)])))
    # A finger pressing: fingertip at the top left (the pivot the hint replay moves).
    finger = rounded(0.16, 0.38, 0.34, 0.94, 0.09)
    palm = rounded(0.16, 0.04, 0.84, 0.58, 0.16)
    knuckles = union(rounded(0.36, 0.34, 0.52, 0.7, 0.08), rounded(0.52, 0.32, 0.68, 0.66, 0.08),
                     rounded(0.68, 0.3, 0.84, 0.6, 0.08))
    s["Hand"] = (128, 128, union(finger, palm, knuckles))
    s["Tap"] = (128, 128, ring(0.5, 0.5, 0.36, 0.46))
    # The steering stick's switch: a knob in its ring, crossed out when off.
    stick = union(ring(0.5, 0.5, 0.34, 0.44), circle(0.5, 0.5, 0.18))
    s["StickOn"] = (128, 128, stick)
    s["StickOff"] = (128, 128, union(stick, rotated_box(0.5, 0.5, 0.95, 0.08, math.pi / 4)))
    # Back to the main menu: a house with a door.
    s["Home"] = (128, 128, minus(union(polygon([(0.08, 0.52), (0.5, 0.9), (0.92, 0.52)]), box(0.2, 0.1, 0.8, 0.56)),
                                 box(0.42, 0.1, 0.58, 0.36)))
    # A 60-degree slice of the prize wheel, centred on straight up; the wheel turns copies of it.
    s["Wedge"] = (256, 256, arc(0.5, 0.5, 0.0, 0.5, math.radians(61), math.radians(119)))
    # The wheel's pointer: a drop pointing down.
    s["Arrow"] = (96, 120, union(polygon([(0.12, 0.6), (0.88, 0.6), (0.5, 0.02)]), circle(0.5, 0.64, 0.38)))
    return s


# ---------------------------------------------------------------- chapter backgrounds

# One per level style: sky from top to horizon, then two rows of hills in front of each other.
BACKGROUNDS = [
    ((0x5F, 0xA8, 0xD3), (0xCA, 0xE9, 0xFF), (0x7F, 0xB0, 0x69), (0x4E, 0x86, 0x4B)),  # meadow
    ((0xF2, 0x8C, 0x5A), (0xFF, 0xD6, 0x9E), (0xC9, 0x7B, 0x50), (0x8E, 0x4E, 0x3A)),  # desert dusk
    ((0x3B, 0x3F, 0x8C), (0x9B, 0x8C, 0xE0), (0x5A, 0x4E, 0x9E), (0x35, 0x2D, 0x6B)),  # violet night
    ((0x6F, 0xC8, 0xC0), (0xE0, 0xF7, 0xF2), (0x9E, 0xC7, 0xD6), (0x5E, 0x8F, 0xA8)),  # ice
    ((0x2E, 0x1F, 0x3D), (0xE0, 0x5A, 0x47), (0x6B, 0x2E, 0x3A), (0x3A, 0x17, 0x24)),  # embers
]


def background(name, sky_top, horizon, far, near, width=432, height=584):
    """A chapter's backdrop: sky, sun and two rows of hills. Drawn behind the physics levels across
    the whole screen, so the sun's and the hills' edges are anti-aliased (each pixel takes the share
    of the shape it covers) and the picture has twice the pixels it once had."""
    def mix(a, b, t):
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))

    def ridge(x, base, amp, freq, phase):
        return base + amp * (0.6 * math.sin(freq * x + phase) + 0.4 * math.sin(2.3 * freq * x + 1.7 * phase))

    def coverage(inside_by):
        # How much of a pixel an edge covers, from the distance inside it (in pixels).
        return min(1.0, max(0.0, inside_by + 0.5))

    rows = []
    for py in range(height):
        y = 1.0 - (py + 0.5) / height
        row = bytearray()
        for px in range(width):
            x = (px + 0.5) / width
            colour = mix(sky_top, horizon, min(1.0, (1.0 - y) / 0.62))
            # The sun: a soft disc in the sky.
            d = math.hypot(x - 0.72, (y - 0.7) * height / width)
            colour = mix(colour, (255, 255, 240), 0.75 * coverage((0.09 - d) * width))
            for hill, base, amp, freq, phase in ((far, 0.33, 0.05, 9.0, 0.4), (near, 0.2, 0.045, 6.0, 2.1)):
                top = ridge(x, base, amp, freq, phase)
                share = coverage((top - y) * height)
                if share > 0:
                    shaded = mix(hill, (0, 0, 0), min(0.35, max(0.0, top - y) * 0.9))
                    colour = mix(colour, shaded, share)
            row += bytes(colour + (255,))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), width, height, rows)


# The nine character skins: the shirt in its own colours (the skins panel tints the picture white
# for an owned skin and dark grey for a locked one, so the colour must be in the picture). The hero
# wears the same colours (tools/make_content.py). The first, everybody's at the start, is lavender:
# it stands apart from the sand floors, the red enemies and the orange and yellow of bullets, trails
# and cars, and matches the purple of the menus' buttons.
SKIN_COLOURS = [(0xC3, 0x9B, 0xFF), (0x6E, 0xC6, 0xFF), (0xFF, 0x6F, 0x91), (0x8B, 0xE2, 0x8B), (0xFF, 0xB3, 0x47),
                (0xFF, 0xE0, 0x66), (0x5E, 0xD6, 0xC8), (0xFF, 0x8A, 0x65), (0xEC, 0xEF, 0xF1)]


def skins():
    shirt = pictures()["Shirt"][2]
    for i, colour in enumerate(SKIN_COLOURS):
        stripe = box(0.26, 0.34 + 0.04 * (i % 3), 0.74, 0.44 + 0.04 * (i % 3))
        render("Skin%d" % i, 128, 128, minus(shirt, stripe) if i % 2 == 0 else shirt, rgb=colour)


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, colours in enumerate(BACKGROUNDS):
        background("LevelBg%d" % i, *colours)
    # A see-through veil: its transparency is in the picture, so fading a panel's colours to full
    # opacity keeps the game visible behind it.
    write_png(os.path.join(OUT, "Veil.png"), 4, 4, [bytes((255, 255, 255, 184)) * 4] * 4)
    for name, (w, h, shape) in pictures().items():
        render(name, w, h, shape)
    skins()
    print("sprites written under", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
