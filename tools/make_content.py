#!/usr/bin/env python3
"""Writes the walking game's data: materials, figures, effects, the main scene and the authored levels.

The figures are built from primitive shapes, so a designer changes a proportion or a colour here and
re-runs the script; the levels are short tables (below, LEVELS) of what stands where. Output is
JSON under assets/ in the scene-file format of docs/scene-files.md; run `vexa check-assets` after.

    tools/make_content.py
"""

import json
import os

import content_ui
import make_obstacle_meshes as obstacle_meshes
from make_sprites import SKIN_COLOURS

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
RES = os.path.join(ASSETS, "Resources")


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- materials

def hex_colour(rgb, alpha=None):
    return "#" + "".join("%02X" % c for c in rgb) + ("" if alpha is None else "%02X" % alpha)


def skin_trim(colour):
    # The trousers and cap: the suit's colour darkened towards the palette's ink.
    ink = (0x2B, 0x2D, 0x42)
    return hex_colour(tuple(round(c + (k - c) * 0.55) for c, k in zip(colour, ink)))


# The hero's own materials are skin 0's; CharacterSkin swaps in the selected skin's (Materials/Skins).
PALETTE = {
    "Ground": ("#CBB994", "Vexa/Lit"),
    "GroundStripe": ("#BBA67C", "Vexa/Lit"),
    "Wall": ("#5FA8A8", "Vexa/Lit"),
    "Obstacle": ("#5C7A99", "Vexa/Lit"),
    "Crate": ("#D9A066", "Vexa/Lit"),
    "SpikeBase": ("#495057", "Vexa/Lit"),
    "Spike": ("#ADB5BD", "Vexa/Lit"),
    "PlayerSuit": (hex_colour(SKIN_COLOURS[0]), "Vexa/Lit"),
    "PlayerDark": (skin_trim(SKIN_COLOURS[0]), "Vexa/Lit"),
    "Skin": ("#F4C99B", "Vexa/Lit"),
    "EnemySuit": ("#E63946", "Vexa/Lit"),
    "EnemyDark": ("#8D1B24", "Vexa/Lit"),
    "Shield": ("#DDE3EA", "Vexa/Lit"),
    "ShieldRim": ("#4CC9F0", "Vexa/Lit"),
    "Gun": ("#2B2D42", "Vexa/Lit"),
    "Car": ("#F77F00", "Vexa/Lit"),
    "Bullet": ("#FFE66D", "Vexa/Unlit"),
    "Trail": ("#FFFFFFE0", "Vexa/UnlitTransparent"),
    "Marker": (hex_colour(SKIN_COLOURS[0], 0x90), "Vexa/UnlitTransparent"),
    "Spark": ("#FFFFFF", "Vexa/ParticleAdditive"),
    "Blood": ("#E63946", "Vexa/Particle"),
    "Bolt": ("#7DF9FF", "Vexa/ParticleAdditive"),
    "DebrisBits": ("#D9A066", "Vexa/Particle"),
    "Finish": ("#80ED99", "Vexa/Lit"),
}


def materials():
    for name, (color, shader) in PALETTE.items():
        write(f"Resources/Materials/{name}.mat.json", {"shader": shader, "color": color})
    skin_materials()
    # The accent the machine gunners wear.
    write("Resources/AdvancedCharsMat.mat.json", {"shader": "Vexa/Lit", "color": "#3D0C11"})


def skin_materials():
    # What each skin dresses the hero in (the CharacterSkin component swaps them in): the suit in the
    # colour of the skin's picture, the trousers and cap darker, the marker under the feet.
    for i, colour in enumerate(SKIN_COLOURS):
        trim = skin_trim(colour)
        write(f"Resources/Materials/Skins/PlayerSuit{i}.mat.json", {"shader": "Vexa/Lit", "color": hex_colour(colour)})
        write(f"Resources/Materials/Skins/PlayerDark{i}.mat.json", {"shader": "Vexa/Lit", "color": trim})
        write(f"Resources/Materials/Skins/Marker{i}.mat.json",
              {"shader": "Vexa/UnlitTransparent", "color": hex_colour(colour, 0x90)})


def mat(name):
    return f"Materials/{name}"


# ---------------------------------------------------------------- building blocks

def mesh_fields(shape_name):
    """A built-in shape ("Cube") or a mesh file ("Meshes/Crate", from tools/make_obstacle_meshes.py)."""
    return {"sharedMesh": shape_name} if "/" in shape_name else {"primitive": shape_name}


def shape(name, primitive, material, position=(0, 0, 0), scale=1, rotation=None, layer=None, extra=None,
          children=None, oid=None):
    o = {"name": name, "position": list(position), "scale": scale if isinstance(scale, (int, float)) else list(scale),
         "components": [{"type": "MeshFilter", "fields": mesh_fields(primitive)},
                        {"type": "MeshRenderer", "fields": {"materials": [mat(material)]}}]}
    if rotation:
        o["rotation"] = list(rotation)
    if layer:
        o["layer"] = layer
    if extra:
        o["components"] += extra
    if children:
        o["children"] = children
    if oid:
        o["id"] = oid
    return o


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    f = {"size": list(size), "center": list(center)}
    if trigger:
        f["isTrigger"] = True
    return {"type": "BoxCollider", "fields": f}


def kinematic(mass=5):
    return {"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True}}


def clip(path, length, curves, loop=False):
    write(f"Resources/Animations/{path}.anim.json", {"length": length, "loop": loop, "curves": curves})


# ---------------------------------------------------------------- figures

def cone_joint(connected, anchor, axis, swing_axis, swing1, swing2, twist):
    return {"type": "ConeTwistJoint", "fields": {"connectedBody": {"ref": connected}, "anchor": list(anchor),
                                                 "axis": list(axis), "swingAxis": list(swing_axis),
                                                 "swingSpan1": swing1, "swingSpan2": swing2, "twistSpan": twist}}


def hinge_joint(connected, anchor, axis, low, high):
    return {"type": "HingeJoint", "fields": {"connectedBody": {"ref": connected}, "anchor": list(anchor),
                                             "axis": list(axis), "useLimits": True, "minAngle": low, "maxAngle": high}}


def limb_part(mass, collider):
    """A ragdoll part that only exists for the death: its body and collider wait switched off while the
    figure is animated (so the living figure meets and costs nothing more), and the death turns them on."""
    return [{"type": "Rigidbody", "enabled": False, "fields": {"mass": mass, "angularDrag": 2}},
            dict(collider, enabled=False)]


def capsule_collider(radius, height, center):
    return {"type": "CapsuleCollider", "fields": {"radius": radius, "height": height, "center": list(center)}}


def leg(side, x, dark):
    """Thigh from the hip (its pivot, so the walk swings it there) and shin from the knee."""
    name = "Left" if side < 0 else "Right"
    thigh_id, shin_id = f"leg{name}", f"shin{name}"
    # Hip: a ball joint, swinging far forward and back (about x) and less out to the side.
    hip = cone_joint("pelvis", (0, 0, 0), (0, 1, 0), (1, 0, 0), 70, 30, 20)
    # Knee: bends one way only, the foot going back (a positive turn about x).
    knee = hinge_joint(thigh_id, (0, 0, 0), (1, 0, 0), -2, 130)
    shin = {"name": f"Shin{name}", "id": shin_id, "position": [0, -0.38, 0], "layer": "humanBody",
            "components": limb_part(3, capsule_collider(0.09, 0.4, (0, -0.19, 0))) + [knee],
            "children": [shape("Shin", "Capsule", dark, (0, -0.19, 0), (0.2, 0.21, 0.2), layer="humanBody")]}
    return {"name": f"Leg{name}", "id": thigh_id, "position": [x, -0.08, 0], "layer": "humanBody",
            "components": limb_part(5, capsule_collider(0.1, 0.42, (0, -0.19, 0))) + [hip],
            "children": [shape("Thigh", "Capsule", dark, (0, -0.19, 0), (0.2, 0.21, 0.2), layer="humanBody"),
                         shin]}


def hand(side):
    # The fists are carried by the trunk, alive and dead: they hold the gun and the shield, which the
    # death throws loose, and a fist of its own body would fight the item around it.
    name = "Left" if side < 0 else "Right"
    return {"name": f"Hand{name}", "id": f"hand{name}", "position": [side * 0.38, -0.05, 0.2], "layer": "humanBody",
            "children": [shape("Fist", "Sphere", "Skin", (0, 0, 0), 0.16, layer="humanBody")]}


def figure(suit, dark, prefix):
    """A chunky low-poly person: pelvis with two legs, trunk with head and two hands; ragdoll parts on
    humanBody, joined for the death: waist, neck and hips swing in cones, the knees bend."""
    waist = cone_joint("pelvis", (0, -0.3, 0), (0, 1, 0), (1, 0, 0), 35, 25, 25)
    neck = cone_joint("body", (0, -0.55, 0), (0, 1, 0), (1, 0, 0), 40, 30, 45)
    return {
        "name": "Pelvis", "id": "pelvis", "position": [0, 0.85, 0], "layer": "humanBody",
        "components": [kinematic(10), box_collider((0.5, 0.3, 0.3))],
        "children": [
            shape("Hips", "Cube", dark, (0, 0, 0), (0.5, 0.3, 0.32), layer="humanBody"),
            leg(-1, -0.14, dark),
            leg(1, 0.14, dark),
            {
                "name": "Body", "id": "body", "position": [0, 0.45, 0], "layer": "humanBody",
                "components": [kinematic(20), box_collider((0.55, 0.6, 0.35)), waist],
                "children": [
                    shape("Trunk", "Cube", suit, (0, 0, 0), (0.56, 0.62, 0.36), layer="humanBody"),
                    {"name": "Sparks", "position": [0, 0.1, 0], "components": [particles("Bolt", 40, 0.5, 3.5, 0.18)]},
                    shape("Head", "Sphere", "Skin", (0, 0.55, 0), 0.42, layer="humanBody", oid="head",
                          extra=[kinematic(5), {"type": "SphereCollider", "fields": {"radius": 0.5}}, neck],
                          children=[shape("Cap", "Cylinder", dark, (0, 0.4, 0), (0.9, 0.25, 0.9), layer="humanBody")]),
                    hand(1),
                    hand(-1),
                ],
            },
        ],
    }


def particles(material, count, lifetime, speed, size, looping=False, play=False, color=None, gravity=0.0):
    f = {"duration": 0.3, "looping": looping, "playOnAwake": play, "startLifetime": [lifetime * 0.6, lifetime],
         "startSpeed": [speed * 0.5, speed], "startSize": [size * 0.6, size], "gravityModifier": gravity, "maxParticles": count * 2, "shape": "Sphere",
         "shapeRadius": 0.1, "bursts": [{"time": 0, "count": count}], "materials": [mat(material)]}
    if color:
        f["startColor"] = color
    return {"type": "ParticleSystem", "fields": f}


def enemy_template():
    root_figure = figure("EnemySuit", "EnemyDark", "enemy")
    body = root_figure["children"][3]
    hand_right = body["children"][3]
    hand_left = body["children"][4]
    # The gun: its first child is the muzzle frame, whose first child is the machine-gun drum.
    # The body turns past its target while aiming, so the gun points back by as much to face it.
    hand_right["children"].append({
        "name": "Gun", "id": "gun", "position": [0, 0, 0.15], "rotation": [0, -45, 0], "layer": "gun",
        "components": [kinematic(3), box_collider((0.12, 0.16, 0.6), (0, 0, 0.15))],
        "children": [
            # Shots leave from (0.4, 1, 0) of this frame: its y axis runs along the barrel.
            {"name": "Muzzle", "position": [-0.4, 0, -0.4], "rotation": [90, 0, 0],
             "children": [dict(shape("Drum", "Cylinder", "Gun", (0, -0.12, 0), (0.22, 0.1, 0.22)), active=False)]},
            shape("Barrel", "Cube", "Gun", (0, 0, 0.15), (0.12, 0.14, 0.62)),
            {"name": "Flash", "id": "flash", "position": [0, 0, 0.5], "components": [particles("Spark", 12, 0.12, 4, 0.12)]},
        ],
    })
    hand_left["children"].append(
        shape("Shield", "Cube", "EnemyDark", (0, 0, 0.1), (0.5, 0.7, 0.06), layer="humanBody", oid="shield",
              extra=[kinematic(4), box_collider((1, 1, 1))]))
    return {
        "name": "Enemy",
        "components": [
            {"type": "Enemy", "fields": {"type": "Shotgun", "shotTime": 1, "gun": {"ref": "gun"},
                                          "shotEffect": {"ref": "flash"}, "pelvis": {"ref": "pelvis"},
                                          "body": {"ref": "body"}, "head": {"ref": "head"},
                                          "handRight": {"ref": "handRight"}, "handLeft": {"ref": "handLeft"},
                                          "shield": {"ref": "shield"}}},
            {"type": "Animator", "fields": {"controller": "Animations/Enemy"}},
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.95, 0], "radius": 0.4, "height": 1.9}},
        ],
        "children": [root_figure],
    }


def character_template():
    root_figure = figure("PlayerSuit", "PlayerDark", "player")
    body = root_figure["children"][3]
    hand_left = body["children"][4]
    # The melee weapon: the left hand's first child, shown only during a kick.
    hand_left["children"].insert(0, dict(shape("Bat", "Cylinder", "Gun", (0, 0.3, 0.2), (0.1, 0.45, 0.1),
                                               rotation=(60, 0, 0)), active=False))
    return {
        "name": "Character",
        "components": [
            {"type": "Character", "fields": {"pelvis": {"ref": "pelvis"}, "body": {"ref": "body"},
                                              "head": {"ref": "head"}, "handRight": {"ref": "handRight"},
                                              "handLeft": {"ref": "handLeft"}, "shield": {"ref": "shield"},
                                              "reflector": {"ref": "reflector"}, "pointer": {"ref": "pointer"}}},
            {"type": "Animator", "fields": {"controller": "Animations/Character"}},
            {"type": "Rigidbody", "fields": {"mass": 70, "useGravity": False, "angularDrag": 50}},
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.95, 0], "radius": 0.4, "height": 1.9}},
            {"type": "CharacterSkin"},
        ],
        "children": [
            root_figure,
            # The shield: a broad plate before the figure; the reflector inside it catches bullets.
            {"name": "Shield", "id": "shield", "position": [0, 1.1, 0.75], "layer": "humanBody",
             "components": [box_collider((1.6, 1.6, 0.12))],
             "children": [
                 {"name": "Reflector", "id": "reflector", "position": [0, 0, 0],
                  # A trigger: bullets' rays see it, but it never bumps into the level.
                  "components": [{"type": "Reflector"}, box_collider((1.7, 1.7, 0.3), trigger=True)],
                  "children": [
                      shape("Plate", "Cube", "Shield", (0, 0, 0), (1.6, 1.6, 0.1),
                            children=[shape("Rim", "Cube", "ShieldRim", (0, 0, 0.3), (1.08, 1.08, 0.5))]),
                      {"name": "Sparks", "position": [0, 0, 0.2], "components": [particles("Spark", 16, 0.25, 5, 0.1)]},
                  ]},
             ]},
            shape("Pointer", "Cylinder", "Marker", (0, 0.02, 0), (1.4, 0.01, 1.4), oid="pointer"),
        ],
    }


def animations():
    # The enemy raises its gun to aim, kicks back at each shot, and rests between turns.
    clip("EnemyIdle", 1.2, [{"path": "Pelvis/Body", "times": [0, 0.6, 1.2],
                             "position": [[0, 0.45, 0], [0, 0.47, 0], [0, 0.45, 0]]}], loop=True)
    clip("EnemyPreshot", 0.4, [{"path": "Pelvis/Body/HandRight", "times": [0, 0.4],
                                "position": [[0.38, -0.05, 0.2], [0.3, 0.25, 0.45]],
                                "rotation": [[0, 0, 0], [-10, 0, 0]]}])
    clip("EnemyAim", 1.0, [{"path": "Pelvis/Body/HandRight", "times": [0, 1.0],
                            "position": [[0.3, 0.25, 0.45], [0.3, 0.25, 0.45]], "rotation": [[-10, 0, 0], [-10, 0, 0]]}],
         loop=True)
    clip("EnemyShot", 0.15, [{"path": "Pelvis/Body/HandRight", "times": [0, 0.05, 0.15],
                              "position": [[0.3, 0.25, 0.45], [0.3, 0.3, 0.3], [0.3, 0.25, 0.45]],
                              "rotation": [[-10, 0, 0], [-30, 0, 0], [-10, 0, 0]]}])
    write("Resources/Animations/Enemy.controller.json", {
        "defaultState": "idle",
        "states": [{"name": "idle", "clip": "Animations/EnemyIdle"},
                   {"name": "preshot", "clip": "Animations/EnemyPreshot", "next": "aim"},
                   {"name": "aim", "clip": "Animations/EnemyAim"},
                   {"name": "shot", "clip": "Animations/EnemyShot", "next": "aim"}],
        "transitions": [{"trigger": "preshot", "to": "preshot", "duration": 0.1},
                        {"trigger": "shot", "to": "shot", "duration": 0.02}],
    })
    # The player bobs as it walks, swings the bat in a kick and jumps for joy at the end.
    clip("CharacterIdle", 1.5, [{"path": "Pelvis", "times": [0, 0.75, 1.5],
                                 "position": [[0, 0.85, 0], [0, 0.87, 0], [0, 0.85, 0]]}], loop=True)
    clip("CharacterWalk", 0.5, [
        {"path": "Pelvis", "times": [0, 0.25, 0.5], "position": [[0, 0.85, 0], [0, 0.92, 0], [0, 0.85, 0]]},
        {"path": "Pelvis/LegLeft", "times": [0, 0.25, 0.5], "rotation": [[25, 0, 0], [-25, 0, 0], [25, 0, 0]]},
        {"path": "Pelvis/LegRight", "times": [0, 0.25, 0.5], "rotation": [[-25, 0, 0], [25, 0, 0], [-25, 0, 0]]},
    ], loop=True)
    clip("CharacterKick", 0.45, [
        {"path": "Pelvis/Body/HandLeft", "times": [0, 0.15, 0.45],
         "position": [[-0.38, -0.05, 0.2], [-0.2, 0.4, 0.5], [-0.38, -0.05, 0.2]],
         "rotation": [[0, 0, 0], [-80, 30, 0], [0, 0, 0]]}])
    clip("CharacterCelebrate", 0.6, [{"path": "Pelvis", "times": [0, 0.3, 0.6],
                                      "position": [[0, 0.85, 0], [0, 1.35, 0], [0, 0.85, 0]]}], loop=True)
    write("Resources/Animations/Character.controller.json", {
        "defaultState": "idle",
        "states": [{"name": "idle", "clip": "Animations/CharacterIdle"},
                   {"name": "walk", "clip": "Animations/CharacterWalk"},
                   {"name": "kick", "clip": "Animations/CharacterKick", "next": "walk"},
                   {"name": "celebrate", "clip": "Animations/CharacterCelebrate"}],
        "transitions": [{"trigger": "move", "to": "walk", "duration": 0.15},
                        {"trigger": "kick", "to": "kick", "duration": 0.05},
                        {"trigger": "celebrate", "to": "celebrate", "duration": 0.2}],
    })


def effects():
    write("Resources/Bullet.json", {
        "name": "Bullet",
        "components": [{"type": "Bullet"},
                       {"type": "TrailRenderer", "fields": {"time": 0.3, "startWidth": 0.3, "endWidth": 0.05,
                                                              "startColor": "#FF9F1C", "endColor": "#FF3D0000",
                                                              "materials": [mat("Trail")]}}],
        "children": [shape("Ball", "Sphere", "Bullet", (0, 0, 0), 0.22)],
    })
    # Effects come from the object pool and go back to it when their particles are gone.
    for name, args in [("ParticlesDie", ("Blood", 30, 0.6, 5, 0.16, False, True, None, 1.0)),
                       ("Debris", ("DebrisBits", 24, 0.9, 6, 0.22, False, True, None, 1.5)),
                       ("ElectricBolt", ("Bolt", 60, 0.5, 8, 0.12, False, True, None, 0.0))]:
        effect = particles(*args)
        effect["fields"]["stopAction"] = "Callback"
        write(f"Resources/{name}.json", {"name": name, "components": [effect, {"type": "ParticlesStopCallback"}]})


# ---------------------------------------------------------------- level pieces

CORRIDOR_HALF_WIDTH = 7.0


# Every walking level stands in the same corridor, the template Corridor: a floor from 20 m behind
# the start to CORRIDOR_LENGTH ahead, a stripe every 10 m and a wall on either side. A level adds
# its own finish line, enemies and obstacles.
CORRIDOR_LENGTH = 160.0
CORRIDOR_BEHIND = 20.0


def flat(name, material, position, size):
    """A flat marking on the floor: a plane a centimetre up, with no sides to show as dark seams."""
    return shape(name, "Plane", material, position, (size[0] / 10, 1, size[1] / 10))


def corridor():
    length = CORRIDOR_LENGTH + CORRIDOR_BEHIND
    centre = CORRIDOR_LENGTH / 2 - CORRIDOR_BEHIND / 2
    children = [shape("Floor", "Cube", "Ground", (0, -0.25, centre), (CORRIDOR_HALF_WIDTH * 2, 0.5, length),
                      extra=[box_collider()])]
    for z in range(0, int(CORRIDOR_LENGTH), 10):
        children.append(flat(f"Stripe{z}", "GroundStripe", (0, 0.01, z), (CORRIDOR_HALF_WIDTH * 2 - 0.4, 1.2)))
    for side in (-1, 1):
        children.append(shape("SideWall" + ("L" if side < 0 else "R"), "Meshes/SideWall", "Wall",
                              (side * (CORRIDOR_HALF_WIDTH + 0.5), 0.6, centre), (1, 1.2, length),
                              layer="walls", extra=[box_collider()]))
    write("Resources/Corridor.json", {"name": "Corridor", "children": children})


def finish(z):
    return flat("Finish", "Finish", (0, 0.02, z), (CORRIDOR_HALF_WIDTH * 2, 3))


def enemy(x, z, kind="Shotgun", shot_time=1.0):
    fields = {"type": kind}
    if kind == "Machinegun":
        fields["shotTime"] = shot_time
    return {"template": "Enemy", "position": [x, 0, z], "overrides": {"Enemy": fields}}


def wall(x, z, width=3.0, height=2.2):
    return shape("Wall", "Meshes/CoverWall", "Obstacle", (x, height / 2, z), (width, height, 0.6),
                 extra=[box_collider()])


def crate(x, z, size=1.4):
    return shape("Crate", "Meshes/Crate", "Crate", (x, size / 2, z), size,
                 extra=[box_collider(), {"type": "Breakable"}])


def spikes(x, z, width=3.0):
    # The collider is the box the spikes stand in; the picture is a bevelled plate and rows of
    # pointed teeth, about as many across as fit the width (one mesh per count).
    teeth_scale = (1.1, 0.4, 0.9)
    count = obstacle_meshes.spike_count(teeth_scale[0] * width / 1.2)
    return {"name": "Spikes", "position": [x, 0, z], "scale": [width / 1.2, 1, 1.2], "layer": "spikes",
            "components": [box_collider((1.2, 0.5, 1.0), (0, 0.25, 0)), {"type": "Spikes"}],
            "children": [shape("Base", "Meshes/SpikeBase", "SpikeBase", (0, 0.05, 0), (1.2, 0.1, 1.0), layer="spikes"),
                         shape("Teeth", f"Meshes/SpikeRow{count}", "Spike", (0, 0.3, 0), teeth_scale, layer="spikes")]}


def car(x, z):
    return {"name": "EnemyCar", "position": [x, 0, z],
            "components": [{"type": "EnemyCar", "fields": {"maxSpeed": 8, "actDistance": 22}},
                           {"type": "Rigidbody", "fields": {"mass": 800, "angularDrag": 5}},
                           box_collider((2.0, 1.2, 3.6), (0, 0.7, 0))],
            "children": [shape("Chassis", "Cube", "Car", (0, 0.6, 0), (2.0, 0.8, 3.6)),
                         shape("Cabin", "Cube", "Gun", (0, 1.2, -0.3), (1.7, 0.6, 1.8))] +
                        [shape(f"Wheel{i}", "Cylinder", "Gun", (sx * 1.0, 0.35, sz * 1.2), (0.7, 0.2, 0.7),
                               rotation=(0, 0, 90)) for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]}


def level(number, length, delays, marks, things):
    write(f"Resources/Level{number}.json", {
        "name": f"Level{number}",
        "components": [{"type": "Level", "fields": {"delayMin": delays[0], "delayMax": delays[1], "starsMarks": marks}}],
        "children": [{"template": "Corridor"}, finish(length + 2)] + things,
    })


# The first chapter: single shooters first, then cover, breakables, machine gunners, spikes and a car.
LEVELS = [
    (1, 45, (2.2, 2.4), [3, 6], [enemy(-2, 22), enemy(2, 34)]),
    (2, 45, (1.8, 2.4), [4, 8], [enemy(-3, 20), enemy(3, 30)]),
    (3, 50, (1.8, 2.2), [5, 9], [enemy(-4, 18), enemy(0, 30), enemy(4, 40)]),
    (4, 50, (1.6, 2.2), [5, 9], [wall(-3, 14), enemy(-3, 24), enemy(3, 28), enemy(0, 40)]),
    (5, 55, (1.6, 2.0), [6, 10], [crate(-2, 12), crate(2, 12), enemy(0, 24), enemy(-4, 34), enemy(4, 44)]),
    (6, 55, (1.5, 2.0), [5, 10], [enemy(0, 26, "Machinegun", 1.4), enemy(-4, 38)]),
    (7, 60, (1.5, 2.0), [6, 11], [wall(2, 14, 4), enemy(-3, 22), enemy(3, 30), enemy(0, 42, "Machinegun", 1.4)]),
    (8, 60, (1.5, 1.9), [6, 11], [spikes(0, 14, 4), enemy(-4, 22), enemy(4, 30), enemy(0, 44)]),
    (9, 65, (1.4, 1.9), [7, 12], [crate(-3, 12), spikes(3, 16), enemy(-3, 26), enemy(2, 34, "Machinegun", 1.6),
                                   enemy(-2, 48)]),
    (10, 65, (1.4, 1.8), [7, 12], [enemy(-4, 20), enemy(4, 20), enemy(0, 34), enemy(-3, 46), enemy(3, 52)]),
    (11, 70, (1.4, 1.8), [7, 13], [wall(-3, 12), wall(3, 24), enemy(3, 20), enemy(-3, 32), enemy(0, 44, "Machinegun", 1.6),
                                    enemy(0, 58)]),
    (12, 70, (1.3, 1.8), [7, 13], [spikes(-3, 14), spikes(3, 26), enemy(3, 20), enemy(-3, 32), enemy(0, 46),
                                    enemy(4, 56)]),
    (13, 75, (1.3, 1.7), [8, 14], [car(0, 40), enemy(-4, 22), enemy(4, 30), enemy(0, 56)]),
    (14, 75, (1.3, 1.7), [8, 14], [crate(-4, 14), crate(0, 14), crate(4, 14), enemy(-3, 26, "Machinegun", 1.6),
                                    enemy(3, 36, "Machinegun", 1.6), enemy(0, 52)]),
    (15, 80, (1.2, 1.7), [8, 15], [wall(0, 16, 5), spikes(4, 34), enemy(-3, 26), enemy(3, 30), enemy(0, 42),
                                    enemy(-4, 54), enemy(4, 62)]),
    (16, 80, (1.2, 1.6), [9, 15], [enemy(-4, 20), enemy(0, 24), enemy(4, 28), enemy(-2, 44, "Machinegun", 1.8),
                                    enemy(2, 58), spikes(0, 36, 5)]),
    (17, 85, (1.2, 1.6), [9, 16], [car(-2, 46), wall(3, 14), enemy(3, 22), enemy(-3, 30), enemy(0, 60, "Machinegun", 1.8),
                                    enemy(4, 70)]),
    (18, 85, (1.1, 1.6), [9, 16], [crate(-3, 12), spikes(3, 12), crate(0, 30), enemy(-4, 22), enemy(4, 34),
                                    enemy(-2, 46, "Machinegun", 1.8), enemy(2, 58), enemy(0, 70)]),
    (19, 90, (1.1, 1.5), [10, 17], [wall(-3, 14), wall(3, 28), spikes(0, 40, 5), enemy(3, 22), enemy(-3, 36),
                                     enemy(0, 50, "Machinegun", 2.0), enemy(-4, 62), enemy(4, 74)]),
    (20, 95, (1.0, 1.5), [10, 18], [car(0, 60), enemy(-4, 20), enemy(4, 24), enemy(0, 34, "Machinegun", 2.0),
                                     spikes(-3, 44), spikes(3, 48), enemy(-3, 56), enemy(3, 70, "Machinegun", 2.0),
                                     enemy(0, 82)]),
]


def levels():
    corridor()
    for number, length, delays, marks, things in LEVELS:
        level(number, length, delays, marks, things)
    # The base of generated levels: a long corridor; the controller scatters the enemies on it.
    write("Resources/LevelBase.json", {
        "name": "LevelBase",
        "components": [{"type": "Level", "fields": {"delayMin": 1.0, "delayMax": 1.6, "starsMarks": [12, 24]}}],
        "children": [{"template": "Corridor"}],
    })


# ---------------------------------------------------------------- the main scene

def confetti():
    """Two confetti cannons at the middle of the screen's left and right edges, children of the
    camera: ToScreenFitter puts each on its edge whatever the screen's shape, and WinConfetti fires
    them at a win. Each cannon is two effects of two colours, shooting inwards and up (colours that the
    screenshot tests of play do not count as the player, an enemy or a bullet trail)."""
    def cannon(side, corner, yaw, colour):
        return {"name": "Confetti" + side + colour[1:], "rotation": [-50, yaw, 0],
                "components": [
                    {"type": "ToScreenFitter", "fields": {"corner": corner}},
                    {"type": "ParticleSystem", "fields": {
                        "duration": 0.3, "looping": False, "playOnAwake": False,
                        "startLifetime": [1.6, 2.4], "startSpeed": [6, 11], "startSize": [0.12, 0.2],
                        "startColor": colour, "gravityModifier": 0.35, "drag": 0.6,
                        "maxParticles": 60, "rateOverTime": 0, "bursts": [{"time": 0, "count": 40}],
                        "shape": "Cone", "shapeRadius": 0.05, "coneAngle": 25,
                        "endSize": 1.0, "endTint": "#FFFFFF00"}}]}
    return {"name": "Confetti", "components": [{"type": "WinConfetti"}], "children": [
        cannon("Left", "LeftCenter", 90, "#FFC83D"), cannon("Left", "LeftCenter", 90, "#FF6FB5"),
        cannon("Right", "RightCenter", -90, "#3DDCFF"), cannon("Right", "RightCenter", -90, "#35C76F")]}


def gameplay_scene():
    canvas = content_ui.canvas()
    write("Scenes/GamePlay.json", {"objects": [
        {"name": "Directional Light", "id": "light", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {"color": "#FFF4E0", "intensity": 0.85}}]},
        {"name": "CameraRig", "position": [0, 0, 0], "children": [
            # Low and looking well ahead: the character stands in the lower third and the enemies
            # up to about 45 m ahead show below the heads-up row.
            {"name": "Main Camera", "id": "camera", "position": [0, 9, -10], "rotation": [24, 0, 0],
             "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "skyTop": "#5FA8D3",
                                                           "skyHorizon": "#CAE9FF"}},
                            {"type": "CameraBlur", "enabled": False},
                            # Black and white: the level controller fades it in at a loss.
                            {"type": "PostEffect"},
                            {"type": "CameraManager", "fields": {"targets": [{"ref": "hero"}],
                                                                  "focusOffset": [0, 0, 10]}}],
             "children": [confetti()]}]},
        {"template": "Character", "id": "hero", "position": [0, 0, 0]},
        {"name": "GameManager", "components": [
            {"type": "LevelManager", "fields": {"mainLight": {"ref": "light"}, "camera": {"ref": "camera"},
                                                 "starsBar": {"ref": "starsBar"}, "canvas": {"ref": "canvas"},
                                                 "character": {"ref": "hero"}}},
            {"type": "UIManager", "id": content_ui.UI_MANAGER, "fields": content_ui.ui_manager_fields()}]},
        canvas,
    ]})


def main():
    materials()
    animations()
    write("Resources/Enemy.json", enemy_template())
    write("Resources/Character.json", character_template())
    effects()
    levels()
    gameplay_scene()
    for path, data in content_ui.resources().items():
        write(path, data)
    print("content written under", os.path.normpath(ASSETS))


if __name__ == "__main__":
    main()
