#!/usr/bin/env python3
"""The five looks of the physics levels: assets/Resources/LevelStyle0..4.

Each style folder gets the materials the level builder and the blocks ask for (Static for scenery,
Glass for glass blocks, Surface for the strips along the tops of blocks) and the decoration
templates Decor1..Decor4 that are scattered along those tops (a style uses the first two, three or
four). A decoration is a root whose first child is turned about the vertical by the builder; its
shapes stand on the root's origin and grow up (+y). The Background template of each folder comes
from tools/content_ui.py (the chapter pages share it).

The same five styles are the looks of the walking levels (a chapter wears style chapter % 5): each
folder also gets the corridor's and the obstacles' materials (Ground, GroundStripe, Wall, Obstacle,
Crate, Spike, SpikeBase, swapped in for the plain ones under Materials/) and the template Walking: a
WalkingLook (sun, ambient light, sky, fog, the materials it swaps) whose children are the scenery
beyond the corridor's walls, the land and the style's decorations grown large.

Run: python3 tools/make_level_styles.py   (writes under assets/, prints what it wrote)
"""

import json
import os
import random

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


# The walking levels' looks, one per style. Colours stay flat and light enough on the floor for the
# red enemies and the skins of the hero to read on it, and away from the bullets' orange trail; the
# horizon, where the level caption stands, stays light enough for its dark text even at night.
WALKING = [
    {"Ground": "#D8C9A3", "GroundStripe": "#CBBA94", "Wall": "#5FA35A", "Obstacle": "#8C9AAB",
     "Crate": "#D9A066", "Spike": "#D5DBE1", "SpikeBase": "#495057", "land": "#86C45E",
     "sun": ("#FFF4E0", 0.85, [50, -30, 0]), "ambient": ("#6B7385", "#3D3836"),
     "sky": ("#5FA8D3", "#CAE9FF", "#9FB8C8"), "fog": ("#CAE9FF", 70, 175),
     "scenery": [("bush", 3.0), ("flower", 2.2), ("rock", 2.5), ("tree", 4.5)]},
    {"Ground": "#EBD6A8", "GroundStripe": "#D6B97E", "Wall": "#C7925E", "Obstacle": "#B58563",
     "Crate": "#A86E3C", "Spike": "#EEF0F2", "SpikeBase": "#5A4636", "land": "#E2BC7E",
     "sun": ("#FFE0B5", 0.9, [35, 50, 0]), "ambient": ("#7A6A5A", "#4A3A2C"),
     "sky": ("#E9A06A", "#FFE2B8", "#D9B48A"), "fog": ("#FFE2B8", 65, 170),
     "scenery": [("cactus", 3.5), ("rock", 3.0), ("dune", 9.0), ("cactus", 2.5)]},
    {"Ground": "#46526F", "GroundStripe": ("Vexa/Unlit", "#4C9FB8"), "Wall": "#2B3350", "Obstacle": "#65708F",
     "Crate": "#B98A5E", "Spike": "#E6ECF5", "SpikeBase": "#1E2233", "land": "#232A45",
     "sun": ("#C2CEFF", 0.8, [55, 30, 0]), "ambient": ("#56629A", "#26253E"),
     "sky": ("#2A3160", "#8088C8", "#1C2040"), "fog": ("#6C74B4", 55, 160),
     "scenery": [("crystal", 3.5), ("mushroom", 3.0), ("crystal", 2.5), ("mushroom", 2.0)]},
    {"Ground": "#BCCADA", "GroundStripe": "#A2B6CA", "Wall": "#8DBAD6", "Obstacle": "#7F9DBA",
     "Crate": "#B97F4F", "Spike": "#56626F", "SpikeBase": "#2E3742", "land": "#F4F8FC",
     "sun": ("#FFFFFF", 0.7, [60, -40, 0]), "ambient": ("#66748A", "#4A5260"),
     "sky": ("#8FC3E3", "#EAF6FC", "#C9D8E4"), "fog": ("#EAF6FC", 60, 165),
     "scenery": [("pine", 5.0), ("snowball", 2.2), ("pine", 3.5), ("rock", 2.5)]},
    {"Ground": "#3B3438", "GroundStripe": "#54474C", "Wall": "#2A2428", "Obstacle": "#564C52",
     "Crate": "#7A5640", "Spike": "#E3DCD5", "SpikeBase": "#1C1719", "land": ("Vexa/Unlit", "#FF5A1F"),
     "sun": ("#FFC29E", 0.85, [45, 20, 0]), "ambient": ("#6A4A52", "#7A3020"),
     "sky": ("#5A1A14", "#E8844A", "#5A1A10"), "fog": ("#C8603A", 55, 160),
     "scenery": [("basalt", 4.0), ("crystal", 3.0), ("basalt", 6.0), ("rock", 3.0)]},
]
WALKING_MATERIALS = ["Ground", "GroundStripe", "Wall", "Obstacle", "Crate", "Spike", "SpikeBase"]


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
        # Shapes only the walking scenery uses.
        "tree": [shape("Trunk", "Cylinder", m("Wood"), (0, 0.3, 0), (0.16, 0.3, 0.16)),
                 shape("Crown", "Sphere", m("Leaf"), (0, 0.8, 0), (0.75, 0.7, 0.75)),
                 shape("Crown2", "Sphere", m("Leaf"), (0.2, 1.05, 0.1), (0.45, 0.4, 0.45))],
        "dune": [shape("Dune", "Sphere", m("Sand"), (0, 0, 0), (1.0, 0.22, 0.6))],
        "basalt": [shape("Column%d" % i, "Cylinder", m("Stone"), (x, h / 2, zz), (0.3, h / 2, 0.3))
                   for i, (x, zz, h) in enumerate([(0, 0, 1.0), (0.28, 0.1, 0.7), (-0.22, 0.15, 0.55)])],
    }[kind]
    return {"name": kind, "children": [{"name": "Visual", "children": shapes}]}


def material(shader, colour):
    return {"shader": shader, "color": colour}


def shaded(value):
    """A look's colour: "#RRGGBB" (lit) or (shader, "#RRGGBB")."""
    return material(*value) if isinstance(value, tuple) else material("Vexa/Lit", value)


def walking_scenery(index, folder, look):
    """The land on either side of the corridor and the style's shapes scattered on it, large."""
    rng = random.Random(1000 + index)
    land = {"name": "Land", "position": [0, -0.05, 75], "children": [
        {"name": "Land" + side, "position": [sign * 34, 0, 0], "scale": [5.2, 1, 22],
         "components": [{"type": "MeshFilter", "fields": {"primitive": "Plane"}},
                        {"type": "MeshRenderer", "fields": {"materials": [folder + "/Land"]}}]}
        for side, sign in (("L", -1), ("R", 1))]}
    things = []
    for n in range(48):
        sign = -1 if n % 2 == 0 else 1
        kind, size = look["scenery"][rng.randrange(len(look["scenery"]))]
        size *= rng.uniform(0.75, 1.25)
        x = sign * rng.uniform(9.5 + size * 0.3, 26)
        z = rng.uniform(-8, 175)
        piece = decoration(kind, folder)
        piece["name"] = "%s%d" % (kind.capitalize(), n)
        piece["position"] = [round(x, 2), 0, round(z, 2)]
        piece["scale"] = round(size, 2)
        piece["children"][0]["rotation"] = [0, rng.randrange(360), 0]
        things.append(piece)
    return [land, {"name": "Scenery", "children": things}]


def walking_look(index, folder):
    look = WALKING[index]
    sun_colour, sun_intensity, sun_angles = look["sun"]
    fog_colour, fog_start, fog_end = look["fog"]
    fields = {"materials": WALKING_MATERIALS, "sunColor": sun_colour, "sunIntensity": sun_intensity,
              "sunAngles": sun_angles, "ambientSky": look["ambient"][0], "ambientGround": look["ambient"][1],
              "skyTop": look["sky"][0], "skyHorizon": look["sky"][1], "skyGround": look["sky"][2],
              "fogColor": fog_colour, "fogStart": fog_start, "fogEnd": fog_end}
    return {"name": "Walking", "components": [{"type": "WalkingLook", "fields": fields}],
            "children": walking_scenery(index, folder, look)}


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
        look = WALKING[i]
        for name in WALKING_MATERIALS:
            out["%s/%s.mat.json" % (folder, name)] = shaded(look[name])
        out[folder + "/Land.mat.json"] = shaded(look["land"])
        out[folder + "/DecorSand.mat.json"] = material("Vexa/Lit", look["land"] if isinstance(look["land"], str) else "#7A6A5A")
        out[folder + "/Walking.json"] = walking_look(i, folder)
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
