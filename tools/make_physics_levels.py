#!/usr/bin/env python3
"""Writes the physics levels' data: the ready-made objects that placeholders turn into, their effects,
and the authored physics levels.

Objects are built from primitive shapes like the walking game's figures (tools/make_content.py, whose
helpers this script borrows). Output is JSON under assets/Resources in the scene-file format of
docs/scene-files.md; run `vexa check-assets` after.

    tools/make_physics_levels.py
"""

import copy
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_content import figure, mat, particles, shape, write  # noqa: E402

# ---------------------------------------------------------------- materials

PALETTE = {
    "BombShell": ("#2B2D42", "Vexa/Lit"),
    "BombFuse": ("#FFB703", "Vexa/Unlit"),
    "SawBlade": ("#C0C7D0", "Vexa/Lit"),
    "SawHub": ("#E63946", "Vexa/Lit"),
    "Electric": ("#7DF9FF", "Vexa/Unlit"),
    "ElectricCore": ("#3A0CA3", "Vexa/Lit"),
    "PortalRing": ("#2B1B5E", "Vexa/Unlit"),
    "PortalGlow": ("#FFFFFF", "Vexa/Particle"),
    "LooseBox": ("#D9A066", "Vexa/Lit"),
    "LooseBall": ("#F4A261", "Vexa/Lit"),
    "Coin": ("#FFD166", "Vexa/Lit"),
    "Fire": ("#FF7B00", "Vexa/ParticleAdditive"),
    "Glint": ("#FFFFFF", "Vexa/ParticleAdditive"),
}


def materials():
    for name, (color, shader) in PALETTE.items():
        write(f"Resources/Materials/{name}.mat.json", {"shader": shader, "color": color})


# ---------------------------------------------------------------- pieces

def body2d(kind="Dynamic", mass=1.0, **extra):
    f = {"bodyType": kind, "mass": mass}
    f.update(extra)
    return {"type": "Rigidbody2D", "fields": f}


def circle2d(radius=0.5, trigger=False):
    f = {"radius": radius}
    if trigger:
        f["isTrigger"] = True
    return {"type": "CircleCollider2D", "fields": f}


def box2d(size=(1, 1), offset=None):
    f = {"size": list(size)}
    if offset:
        f["offset"] = list(offset)
    return {"type": "BoxCollider2D", "fields": f}


def pooled_effect(name, material, count, lifetime, speed, size, gravity=0.0, color=None):
    """A burst from the object pool that goes back to it once its particles are gone."""
    effect = particles(material, count, lifetime, speed, size, False, True, color, gravity)
    effect["fields"]["stopAction"] = "Callback"
    write(f"Resources/{name}.json", {"name": name, "components": [effect, {"type": "ParticlesStopCallback"}]})


def effects():
    pooled_effect("Explosion", "Fire", 40, 0.7, 7, 0.45, gravity=0.2)
    pooled_effect("ParticlesTeleport", "Glint", 24, 0.5, 4, 0.18)
    # A glint on glass, pooled like the other bursts: glass glints every few frames.
    pooled_effect("Blink", "Glint", 6, 0.35, 0.4, 0.16)


# Templates of the kinds that placeholders name. The camera looks along +z; fronts face -z.

def objects():
    write("Resources/DynamicBox.json", {
        "name": "DynamicBox",
        "components": [body2d(), box2d(), {"type": "Dynamic"}],
        "children": [shape("Crate", "Cube", "LooseBox", (0, 0, 0), (1, 1, 0.8))],
    })
    write("Resources/DynamicSphere.json", {
        "name": "DynamicSphere",
        "components": [body2d(), circle2d(0.5), {"type": "Dynamic"}],
        "children": [shape("Ball", "Sphere", "LooseBall", (0, 0, 0), 1)],
    })
    spark = {"name": "Spark", "position": [0.34, 0.58, -0.1],
             "components": [particles("Fire", 4, 0.3, 0.6, 0.12, looping=True, play=True)]}
    spark["components"][0]["fields"]["rateOverTime"] = 14
    write("Resources/Bomb.json", {
        "name": "Bomb",
        "components": [body2d(mass=2), circle2d(0.45), {"type": "Bomb"}],
        "children": [
            shape("Shell", "Sphere", "BombShell", (0, 0, 0), 0.9),
            shape("Cap", "Cylinder", "BombShell", (0.22, 0.38, 0), (0.22, 0.12, 0.22), rotation=(0, 0, -30)),
            shape("Fuse", "Cylinder", "BombFuse", (0.3, 0.5, 0), (0.06, 0.1, 0.06), rotation=(0, 0, -30)),
            spark,
        ],
    })
    teeth = [shape(f"Tooth{i}", "Cube", "SawBlade", (0, 0, 0), (0.18, 1.12, 0.06), rotation=(0, 0, i * 22.5))
             for i in range(8)]
    write("Resources/Saw.json", {
        "name": "Saw",
        "components": [body2d("Kinematic"), circle2d(0.5), {"type": "Saw"}],
        "children": [shape("Blade", "Cylinder", "SawBlade", (0, 0, 0), (1, 0.04, 1), rotation=(90, 0, 0)),
                     shape("Hub", "Cylinder", "SawHub", (0, 0, -0.04), (0.3, 0.04, 0.3), rotation=(90, 0, 0))]
        + teeth,
    })
    sparks = particles("Fire", 10, 0.3, 1.5, 0.12, looping=True, play=True, color="#7DF9FF")
    sparks["fields"]["rateOverTime"] = 24
    write("Resources/ElectricBall.json", {
        "name": "ElectricBall",
        "components": [body2d("Kinematic"), circle2d(0.5), {"type": "Electric"}],
        "children": [shape("Core", "Sphere", "ElectricCore", (0, 0, 0), 0.7),
                     shape("Glow", "Sphere", "Electric", (0, 0, 0.05), 1.0),
                     {"name": "Sparks", "position": [0, 0, -0.3], "components": [sparks]}],
    })
    # The swirl takes the portal's colour (white while a body travels), so it must not be additive.
    ring = particles("PortalGlow", 30, 0.8, 0.5, 0.22, looping=True, play=True)
    ring["fields"].update({"rateOverTime": 40, "shape": "Sphere", "shapeRadius": 0.55})
    write("Resources/Teleport.json", {
        "name": "Teleport",
        "components": [circle2d(0.6, trigger=True), {"type": "Teleport", "fields": {"objType": "Teleport"}}],
        "children": [shape("Ring", "Cylinder", "PortalRing", (0, 0, 0.1), (1.1, 0.02, 1.1), rotation=(90, 0, 0)),
                     {"name": "Swirl", "position": [0, 0, -0.2], "components": [ring]}],
    })
    write("Resources/Bonus.json", {
        "name": "Bonus",
        "components": [circle2d(0.35, trigger=True),
                       {"type": "Bonus", "fields": {"particles": {"ref": "pickup"}}}],
        "children": [shape("Coin", "Cylinder", "Coin", (0, 0, 0), (0.6, 0.06, 0.6), rotation=(90, 0, 0)),
                     {"name": "Pickup", "id": "pickup", "active": False,
                      "components": [particles("Glint", 16, 0.6, 3, 0.15, play=True)]}],
    })
    write("Resources/Physics/Enemy.json", person2d("Enemy", "Enemy", "EnemySuit", "EnemyDark"))
    write("Resources/EnemyShield.json", person2d("EnemyShield", "EnemyShield", "EnemySuit", "EnemyDark", shield=True))
    write("Resources/Physics/Character.json", person2d("Character", "Character", "PlayerSuit", "PlayerDark"))


def strip_3d(node):
    """The walking figure without its 3D bodies and colliders: in a physics level one 2D body moves it."""
    node["components"] = [c for c in node.get("components", [])
                          if c["type"] not in ("Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider")]
    for child in node.get("children", []):
        strip_3d(child)
    return node


PERSON_SIZE = (0.7, 1.8)


def person2d(name, kind, suit, dark, shield=False):
    """A person standing in a physics level: the walking figure turned to face the camera, on one
    upright 2D body whose box covers it from the feet (the object's origin) up."""
    fig = strip_3d(copy.deepcopy(figure(suit, dark, name)))
    fig["rotation"] = [0, 180, 0]
    body_fields = {"pelvis": {"ref": "pelvis"}, "body": {"ref": "root"}, "head": {"ref": "head"},
                   "handRight": {"ref": "handRight"}, "handLeft": {"ref": "handLeft"}}
    comps = []
    if kind == "Character":
        comps.append({"type": "Character", "fields": body_fields})
        comps.append({"type": "Target"})
        comps.append({"type": "Animator", "fields": {"controller": "Animations/Character"}})
    else:
        comps.append({"type": "Enemy", "fields": dict(body_fields, type="Shotgun", shotTime=1)})
        comps.append({"type": "LevelObject", "fields": {"objType": kind}})
        comps.append({"type": "Animator", "fields": {"controller": "Animations/Enemy"}})
    comps += [body2d(mass=1, freezeRotation=False, angularDrag=2.0),
              box2d(PERSON_SIZE, (0, PERSON_SIZE[1] / 2))]
    children = [fig]
    if shield:
        # A plate on the side the blade usually comes from: saws and sparks that reach only it do no harm.
        comps[0]["fields"]["shield"] = {"ref": "shield"}
        children.append(shape("Shield", "Cube", "ShieldRim", (0.55, 1.0, 0), (0.12, 1.3, 0.7), oid="shield",
                              extra=[box2d((1, 1))]))
    return {"name": name, "id": "root", "components": comps, "children": children}


# ---------------------------------------------------------------- level pieces

def block(name, at, points, material="Static", body=None, mesh=None, extra=None):
    """A block of scenery drawn from its outline; `body` (a mass) makes it a loose heavy block."""
    comps = []
    if body is not None:
        comps.append(body2d(mass=body))
    comps += [{"type": "PolygonCollider2D", "fields": {"points": [list(p) for p in points]}},
              {"type": "MeshFilter"},
              {"type": "MeshRenderer", "fields": {"materials": [f"LevelStyle0/{material}"]}},
              {"type": "PolygonMesh", "fields": mesh or {}}]
    if body is not None:
        comps.append({"type": "DynamicPoly"})
    if material == "Glass":
        comps.append({"type": "Glass"})
    comps += extra or []
    return {"name": name, "position": [at[0], at[1], 0], "components": comps}


def rect(w, h):
    return [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]


def place(kind, at, name=None, scale=None, oid=None, extra=None, rotation=None):
    """A placeholder of `kind`; the builder puts the kind's ready-made object there."""
    o = {"name": name or kind, "position": [at[0], at[1], 0],
         "components": [{"type": "LevelObject", "fields": {"objType": kind}}] + (extra or [])}
    if scale is not None:
        o["scale"] = scale if isinstance(scale, (int, float)) else list(scale)
    if rotation is not None:
        o["rotation"] = [0, 0, rotation]
    if oid:
        o["id"] = oid
    return o


def portal(at, oid, partner, color):
    return {"name": "Portal" + oid, "id": oid, "position": [at[0], at[1], 0],
            "components": [{"type": "Teleport", "fields": {"objType": "Teleport", "color": color,
                                                            "connectedPortal": {"ref": partner}}}]}


def marker(at, kind="Hinge", to_world=False, motor=0.0):
    return {"name": "Joint", "position": [at[0], at[1], 0],
            "components": [{"type": "MyJoint", "fields": {"type": kind, "toWorld": to_world, "motorSpeed": motor}}]}


def chain(points, scale=0.2):
    return {"name": "Chain",
            "components": [{"type": "Chains", "fields": {"chainLinkPrefab": {"resource": "ChainLink"},
                                                          "linkScale": scale}}],
            "children": [{"name": f"P{i}", "position": [x, y, 0]} for i, (x, y) in enumerate(points)]}


def level(number, style, marks, children):
    write(f"Resources/Level{number}.json", {
        "name": f"Level{number}",
        "components": [{"type": "Level", "fields": {"starsMarks": list(marks), "styleId": style}}],
        "children": children,
    })


def slab(x0, x1, top, depth=1.0):
    """The outline of a flat block from x0 to x1 whose top is at `top` (in the level's coordinates)."""
    return [(x0, top - depth), (x1, top - depth), (x1, top), (x0, top)]


def ground(name, x0, x1, top=0.0, depth=1.0, material="Static"):
    return block(name, (0, 0), slab(x0, x1, top, depth), material)


# How far below the slab each underside point hangs, as a share of the slab's depth: a rock's
# uneven underside, deepest toward the middle. The same pattern every time, so levels stay the same.
UNDERSIDE = (0.35, 0.8, 0.5, 1.0, 0.6, 0.9, 0.4, 0.75, 0.55, 0.95, 0.45, 0.7)


def island(name, x0, x1, top=0.0, depth=1.0):
    """Ground with a flat top and a rough underside hanging below the slab's depth."""
    steps = max(2, round((x1 - x0) / 0.9))
    under = []
    for k in range(1, steps):
        s = k / steps
        hang = depth * (0.15 + 0.85 * math.sin(math.pi * s)) * UNDERSIDE[(k - 1) % len(UNDERSIDE)]
        under.append((round(x0 + (x1 - x0) * s, 3), round(top - depth - hang, 3)))
    points = [(x0, top - depth)] + under + [(x1, top - depth), (x1, top), (x0, top)]
    return block(name, (0, 0), points)


def loose(name, at, w, h, mass, crushing=True, extra=None):
    """A loose block; a crushing one (the default) kills a lighter enemy it runs into."""
    b = block(name, at, rect(w, h), body=mass, mesh={"depthMin": 0.3, "depthMax": 0.4, "bevelSize": 0.08})
    if not crushing:
        b["components"] = [c for c in b["components"] if c["type"] != "DynamicPoly"]
    b["components"] += extra or []
    return b


BOMB_RADIUS = 0.45


def bomb_on(x, top):
    return place("Bomb", (x, top + BOMB_RADIUS))


def levels():
    # 21: the first bomb throws an enemy off its ledge.
    level(21, 0, (1, 2), [
        island("Ground", -6, -1),
        island("Ledge", 0.5, 5, top=3),
        loose("Stone", (4.3, 3.5), 1, 1, 1),
        bomb_on(2.0, 3),
        place("Enemy", (3.2, 3)),
        place("Character", (-4, 0)),
    ])
    # 22: a block pushed into one portal drops from the other onto an enemy, through a coin.
    level(22, 1, (1, 2), [
        island("Ground", -5, 5),
        ground("Shelf", -5, -1, top=3, depth=0.6),
        loose("Weight", (-1.7, 3.45), 0.9, 0.9, 1),
        bomb_on(-0.8, 3),
        portal((-4.2, 3.5), "a", "b", "#FF8C42"),
        portal((3.0, 7.0), "b", "a", "#FF8C42"),
        bonus((3.0, 4.6)),
        place("Enemy", (3.0, 0)),
        place("Character", (-3.5, 0)),
    ])
    # 23: thrown against a saw, behind a glass pane.
    level(23, 2, (1, 2), [
        island("Ground", -5, 5),
        block("Pane", (-1.6, 1.2), rect(0.3, 2.4), material="Glass"),
        place("Saw", (2.7, 0.9), scale=1.3),
        bomb_on(0.0, 0),
        place("Enemy", (1.3, 0)),
        place("Character", (-3.8, 0)),
    ])
    # 24: a weight hangs from the ceiling on a chain; break the chain over the enemy.
    level(24, 3, (1, 2), [
        island("Ground", -5, 5),
        block("Ceiling", (0, 0), slab(-2, 2, 10.5, 0.5)),
        loose("Weight", (0, 5.3), 1.0, 1.0, 1),
        chain([(0, 10.2), (0, 5.7)]),
        block("Perch", (0, 0), slab(0.55, 1.6, 8.0, 0.3)),
        bomb_on(1.0, 8.0),
        place("Enemy", (0, 0)),
        place("Character", (-4, 0)),
    ])
    # 25: a tilting platform hinged to the world, and an electric ball beside it.
    level(25, 4, (1, 2), [
        island("Ground", -5, 0),
        ground("Post", 1.6, 2.4, top=2.4, depth=3.4),
        loose("Platform", (2.0, 2.6), 3.0, 0.3, 1, crushing=False),
        marker((2.0, 2.6), "Hinge", to_world=True),
        place("ElectricBall", (4.3, 3.6), scale=1.2),
        bomb_on(1.0, 2.75),
        place("Enemy", (2.4, 2.75)),
        place("Character", (-3.5, 0)),
    ])
    # 26: two enemies; one behind a shield is crushed from above, the other thrown on a saw.
    level(26, 0, (2, 3), [
        island("Ground", -5.5, 5.5),
        ground("Shelf", 1, 5.5, top=4.5, depth=0.5),
        loose("Boulder", (1.9, 5.1), 1.2, 1.2, 2.5),
        bomb_on(3.3, 4.5),
        place("EnemyShield", (0.1, 0)),
        place("Saw", (-1.8, 0.7), scale=1.2),
        bomb_on(-4.4, 0),
        place("Enemy", (-3.2, 0)),
        place("Character", (4.3, 0)),
    ])
    # 27: a hammer of two blocks fixed together tips off a shelf; a spinner turns by the character.
    level(27, 1, (1, 2), [
        island("Ground", -5, 5),
        ground("Shelf", -5, -0.2, top=4.2, depth=0.5),
        loose("Handle", (-0.55, 4.95), 0.3, 1.5, 3),
        loose("Head", (-0.55, 5.9), 1.2, 0.5, 4),
        marker((-0.55, 5.65), "Fixed"),
        bomb_on(-1.5, 4.2),
        place("Enemy", (0.5, 0)),
        block("Pole", (0, 0), slab(3.3, 3.7, 3.0, 3.0)),
        loose("Spinner", (3.5, 4.5), 2.2, 0.25, 1, crushing=False, extra=[{"type": "Ant"}]),
        marker((3.5, 4.5), "Hinge", to_world=True),
        place("Character", (-3.8, 0)),
    ])
    # 28: a crate holds a ball on a gentle tilt; a bomb sends both over the brow and down the slope.
    level(28, 2, (1, 2), [
        island("Ground", -5, 2.5),
        block("Hill", (0, 0), [(-5, 0), (0, 0), (-3, 2.5), (-5, 2.7)]),
        place("DynamicSphere", (-3.95, 2.95), scale=0.7),
        place("DynamicBox", (-3.3, 2.8), scale=0.5),
        bomb_on(-4.65, 2.66),
        place("Enemy", (1.5, 0)),
        ground("Lookout", 2.2, 4.6, top=3.5, depth=0.4),
        place("Character", (3.6, 3.5)),
    ])
    # 29: the enemy waits in a glass cage; only the portal above it reaches inside.
    level(29, 3, (1, 2), [
        island("Ground", -5, 5),
        block("CageLeft", (0, 0), slab(1.4, 1.7, 2.6, 2.6), material="Glass"),
        block("CageRight", (0, 0), slab(4.3, 4.6, 2.6, 2.6), material="Glass"),
        ground("Shelf", -5, -1.5, top=4.0, depth=0.6),
        loose("Weight", (-2.2, 4.45), 0.9, 0.9, 1),
        place("Bomb", (-1.3, 4.45)),
        block("BombRest", (0, 0), slab(-1.5, -0.9, 4.0, 0.3)),
        portal((-4.2, 4.5), "a", "b", "#7DF9FF"),
        portal((3.0, 6.5), "b", "a", "#7DF9FF"),
        place("Enemy", (3.0, 0)),
        place("Character", (-3.5, 0)),
    ])
    # 30: three bombs, two enemies, coins on the way; the bomb by the character is a trap.
    level(30, 4, (2, 3), [
        island("Ground", -5.5, 2),
        island("Ledge", 2.5, 5.5, top=2.5),
        ground("Shelf", -5.5, -1.5, top=5, depth=0.5),
        bomb_on(-3.0, 5),
        loose("Block", (-1.8, 5.45), 0.9, 0.9, 4),
        bonus((-0.7, 3.6)),
        place("Enemy", (0.0, 0)),
        place("Saw", (5.1, 3.4), scale=1.0),
        bomb_on(3.2, 2.5),
        place("Enemy", (4.1, 2.5)),
        bomb_on(-2.3, 0),
        bonus((-3.0, 1.0)),
        place("Character", (-4.8, 0)),
    ])


def bonus(at):
    """A coin for whatever loose body reaches it (a real object: the builder replaces kinds only)."""
    return {"template": "Bonus", "position": [at[0], at[1], 0]}


def main():
    materials()
    effects()
    objects()
    levels()
    print("physics level data written")


if __name__ == "__main__":
    main()
