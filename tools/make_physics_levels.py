#!/usr/bin/env python3
"""Writes the physics levels' data: the ready-made objects that placeholders turn into, their effects,
and the authored physics levels.

Objects are built from primitive shapes like the walking game's figures (tools/make_content.py, whose
helpers this script borrows). Output is JSON under assets/Resources in the scene-file format of
docs/scene-files.md; run `vexa check-assets` after.

    tools/make_physics_levels.py
"""

import copy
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
    "PortalRing": ("#FFFFFF", "Vexa/Unlit"),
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
    # A glint on glass: made (not pooled) and gone when its particles are.
    glint = particles("Glint", 6, 0.35, 0.4, 0.16, False, True)
    glint["fields"]["stopAction"] = "Destroy"
    write("Resources/Blink.json", {"name": "Blink", "components": [glint]})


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
    ring = particles("Glint", 30, 0.8, 0.5, 0.2, looping=True, play=True)
    ring["fields"].update({"rateOverTime": 30, "shape": "Sphere", "shapeRadius": 0.55})
    write("Resources/Teleport.json", {
        "name": "Teleport",
        "components": [circle2d(0.6, trigger=True), {"type": "Teleport", "fields": {"objType": "Teleport"}}],
        "children": [shape("Ring", "Cylinder", "PortalRing", (0, 0, 0.1), (1.2, 0.02, 1.2), rotation=(90, 0, 0)),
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


GROUND = [(-6, -1), (6, -1), (6, 0), (-6, 0)]


def levels():
    # 21: a heavy block rests beside a bomb on a shelf over an enemy.
    level(21, 0, (1, 2), [
        block("Ground", (0, 0), GROUND),
        block("Shelf", (-1.5, 5), rect(5, 0.5)),
        block("Stone", (-1.2, 5.95), rect(1.4, 1.4), body=3),
        place("Bomb", (-2.5, 5.7)),
        place("Enemy", (1.8, 0)),
        place("Character", (-4.5, 0)),
    ])


def main():
    materials()
    effects()
    objects()
    levels()
    print("physics level data written")


if __name__ == "__main__":
    main()
