#!/usr/bin/env python3
"""The five looks of the physics levels: assets/Resources/LevelStyle0..4.

Each style folder gets the materials the level builder and the blocks ask for (Static for scenery,
Glass for glass blocks, Surface for the strips along the tops of blocks) and the decoration
templates Decor1..Decor4 that are scattered along those tops (a style uses the first two, three or
four). A decoration is a root whose first child is turned about the vertical by the builder; its
shapes stand on the root's origin and grow up (+y). The Background template of each folder comes
from tools/content_ui.py (the chapter pages share it).

Run: python3 tools/make_level_styles.py   (writes under assets/, prints what it wrote)
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources")

# name, scenery, glass, surface (shader, colour), decoration palette, decoration shapes
STYLES = [
    # 0: green hills under a blue sky
    {"name": "meadow", "static": "#8A6443", "glass": "#9FD8FF70", "surface": ("Vexa/Lit", "#5CBF3F"),
     "palette": {"Leaf": "#3E9E3A", "Wood": "#7A4E2C", "Stone": "#9A9A92", "Accent": "#F2D544"},
     "decor": ["bush", "flower", "rock", "tuft"]},
    # 1: sandstone at sunset; this style scatters densely, so small things
    {"name": "desert", "static": "#B9743F", "glass": "#FFE3B070", "surface": ("Vexa/Lit", "#E8C978"),
     "palette": {"Leaf": "#4E9A4A", "Wood": "#8D6A3E", "Stone": "#A86F45", "Accent": "#E8584A"},
     "decor": ["cactus", "rock", "tuft", "flower"]},
    # 2: a violet night with glowing crystals
    {"name": "night", "static": "#3F3A5C", "glass": "#B0A0FF70", "surface": ("Vexa/Unlit", "#8FE8FF"),
     "palette": {"Leaf": "#8F5BFF", "Wood": "#4A3F57", "Stone": "#57506A", "Accent": "#5CF2FF"},
     "decor": ["crystal", "mushroom", "crystal", "mushroom"]},
    # 3: ice and snow under a pale teal sky
    {"name": "snow", "static": "#5F7590", "glass": "#D6F1FF80", "surface": ("Vexa/Lit", "#F3F8FF"),
     "palette": {"Leaf": "#2F6B4F", "Wood": "#5C4333", "Stone": "#B9C7D8", "Accent": "#FFFFFF"},
     "decor": ["pine", "snowball", "pine", "snowball"]},
    # 4: basalt over lava under a red sky
    {"name": "lava", "static": "#2F2A33", "glass": "#FFB08070", "surface": ("Vexa/Unlit", "#FF7A26"),
     "palette": {"Leaf": "#FF4A1C", "Wood": "#3A2E2A", "Stone": "#4A4048", "Accent": "#FFC23D"},
     "decor": ["crystal", "rock", "crystal", "rock"]},
]


def shape(name, primitive, material, position, scale, rotation=(0, 0, 0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "fields": {"primitive": primitive}},
                           {"type": "MeshRenderer", "fields": {"materials": [material]}}]}


def decoration(kind, folder):
    """The shapes of one decoration, about one unit tall before the builder's 0.4..0.7 scale."""
    m = lambda part: "%s/Decor%s" % (folder, part)
    shapes = {
        "bush": [shape("Ball", "Sphere", m("Leaf"), (0, 0.35, 0), (0.9, 0.7, 0.9)),
                 shape("Ball2", "Sphere", m("Leaf"), (0.35, 0.25, 0.1), (0.55, 0.5, 0.55))],
        "flower": [shape("Stem", "Cylinder", m("Leaf"), (0, 0.35, 0), (0.06, 0.35, 0.06)),
                   shape("Bloom", "Sphere", m("Accent"), (0, 0.75, 0), (0.3, 0.3, 0.3))],
        "rock": [shape("Stone", "Cube", m("Stone"), (0, 0.15, 0), (0.6, 0.45, 0.5), (0, 0, 12)),
                 shape("Pebble", "Cube", m("Stone"), (0.4, 0.08, 0), (0.3, 0.25, 0.3), (0, 30, -20))],
        "tuft": [shape("Blade%d" % i, "Cube", m("Leaf"), (x, 0.25, 0), (0.07, 0.5, 0.07), (0, 0, a))
                 for i, (x, a) in enumerate([(-0.12, 18), (0, 0), (0.12, -18)])],
        "pine": [shape("Trunk", "Cylinder", m("Wood"), (0, 0.15, 0), (0.12, 0.15, 0.12))] +
                [shape("Tier%d" % i, "Cube", m("Leaf"), (0, 0.4 + 0.25 * i, 0), (0.7 - 0.2 * i,) * 2 + (0.3,), (0, 0, 45))
                 for i in range(3)],
        "snowball": [shape("Ball", "Sphere", m("Accent"), (0, 0.3, 0), (0.6, 0.6, 0.6)),
                     shape("Head", "Sphere", m("Accent"), (0, 0.75, 0), (0.4, 0.4, 0.4))],
        "crystal": [shape("Shard%d" % i, "Cube", m("Accent" if i == 0 else "Leaf"), (x, h / 2, 0), (0.18, h, 0.18), (0, 45, a))
                    for i, (x, h, a) in enumerate([(0, 0.9, 0), (-0.18, 0.55, 20), (0.18, 0.6, -22)])],
        "cactus": [shape("Trunk", "Capsule", m("Leaf"), (0, 0.5, 0), (0.25, 0.5, 0.25)),
                   shape("Arm", "Capsule", m("Leaf"), (0.22, 0.6, 0), (0.14, 0.22, 0.14), (0, 0, -35))],
        "mushroom": [shape("Stem", "Cylinder", m("Wood"), (0, 0.25, 0), (0.14, 0.25, 0.14)),
                     shape("Cap", "Sphere", m("Accent"), (0, 0.55, 0), (0.55, 0.25, 0.55))],
    }[kind]
    return {"name": kind, "children": [{"name": "Visual", "children": shapes}]}


def material(shader, colour):
    return {"shader": shader, "color": colour}


def files():
    out = {}
    for i, style in enumerate(STYLES):
        folder = "LevelStyle%d" % i
        out[folder + "/Static.mat.json"] = material("Vexa/Lit", style["static"])
        out[folder + "/Glass.mat.json"] = material("Vexa/LitTransparent", style["glass"])
        out[folder + "/Surface.mat.json"] = material(*style["surface"])
        for part, colour in style["palette"].items():
            out["%s/Decor%s.mat.json" % (folder, part)] = material("Vexa/Lit", colour)
        for n, kind in enumerate(style["decor"], start=1):
            out["%s/Decor%d.json" % (folder, n)] = decoration(kind, folder)
    return out


def main():
    for path, content in sorted(files().items()):
        target = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w") as f:
            json.dump(content, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(target, os.path.join(ROOT, "..", "..")))


if __name__ == "__main__":
    main()
