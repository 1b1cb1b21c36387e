#!/usr/bin/env python3
"""The shaped meshes of the walking levels' obstacles: assets/Resources/Meshes.

Each mesh fills the unit cube (-0.5..0.5 on every axis) like the box it replaces, so an object keeps
its position, scale and box collider and only its picture changes: a crate with a frame, recessed
panels and a brace; a cover wall of bevelled stone blocks; the corridor's side wall with chamfered
edges; a bevelled plate under the spikes; and rows of pointed spikes (SpikeRow<n>: n pyramids across
in three staggered rows, bases at y = -0.5, points at y = 0.5). Faces are flat (no shared vertices);
vertex colours darken frames, seams and the feet of the spikes and multiply the material's colour,
so each level style tints the same shapes.

Run: python3 tools/make_obstacle_meshes.py   (writes under assets/, prints what it wrote)
"""

import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Meshes")

# Spike rows: one pyramid about every SPIKE_PITCH metres across, at least SPIKES_MIN of them.
SPIKE_PITCH = 0.36
SPIKES_MIN = 4
SPIKES_MAX = 20
SPIKE_ROWS = 3


def spike_count(width_m):
    """How many spikes across a row of teeth width_m metres wide (the mesh SpikeRow<n>)."""
    return max(SPIKES_MIN, min(SPIKES_MAX, round(width_m / SPIKE_PITCH)))


class Builder:
    def __init__(self):
        self.vertices, self.triangles, self.colors = [], [], []

    def polygon(self, points, normal, shade=1.0, shades=None):
        """A flat convex polygon; its winding is made clockwise seen from the side `normal` points to."""
        a, b, c = points[0], points[1], points[2]
        e1 = [b[i] - a[i] for i in range(3)]
        e2 = [c[i] - a[i] for i in range(3)]
        cross = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(cross[i] * normal[i] for i in range(3)) < 0:
            points = points[::-1]
            shades = shades[::-1] if shades else None
        base = len(self.vertices)
        for k, p in enumerate(points):
            self.vertices.append([round(v, 5) for v in p])
            s = shades[k] if shades else shade
            self.colors.append([round(s, 3), round(s, 3), round(s, 3), 1])
        for k in range(1, len(points) - 1):
            self.triangles += [base, base + k, base + k + 1]

    def bevel_box(self, lo, hi, chamfer, shade=1.0, top_shade=None):
        """A box from lo to hi with its edges and corners cut by chamfer[i] along axis i."""
        c = chamfer
        # The 6 faces, each shrunk by the chamfers of the two other axes.
        for axis in range(3):
            for sign in (-1, 1):
                u, v = [i for i in range(3) if i != axis]
                d = hi[axis] if sign > 0 else lo[axis]
                pts = []
                for (su, sv) in ((0, 0), (1, 0), (1, 1), (0, 1)):
                    p = [0, 0, 0]
                    p[axis] = d
                    p[u] = (lo[u] + c[u]) if su == 0 else (hi[u] - c[u])
                    p[v] = (lo[v] + c[v]) if sv == 0 else (hi[v] - c[v])
                    pts.append(p)
                n = [0, 0, 0]
                n[axis] = sign
                s = top_shade if (top_shade is not None and axis == 1 and sign > 0) else shade
                self.polygon(pts, n, s)
        # The 12 edge strips between two faces.
        for axis in range(3):  # the edge runs along `axis`
            u, v = [i for i in range(3) if i != axis]
            for su in (-1, 1):
                for sv in (-1, 1):
                    def at(t, on_u):
                        p = [0, 0, 0]
                        p[axis] = (lo[axis] + c[axis]) if t == 0 else (hi[axis] - c[axis])
                        fu = hi[u] if su > 0 else lo[u]
                        fv = hi[v] if sv > 0 else lo[v]
                        if on_u:  # on the u face: v pulled in by its chamfer
                            p[u], p[v] = fu, fv - sv * c[v]
                        else:
                            p[u], p[v] = fu - su * c[u], fv
                        return p
                    n = [0, 0, 0]
                    n[u], n[v] = su, sv
                    self.polygon([at(0, True), at(1, True), at(1, False), at(0, False)], n, shade)
        # The 8 corner triangles.
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    s = (sx, sy, sz)
                    corner = [hi[i] if s[i] > 0 else lo[i] for i in range(3)]
                    pts = []
                    for axis in range(3):
                        p = list(corner)
                        for other in range(3):
                            if other != axis:
                                p[other] -= s[other] * c[other]
                        pts.append(p)
                    self.polygon(pts, list(s), shade)

    def mesh(self):
        return {"vertices": self.vertices, "triangles": self.triangles, "colors": self.colors}


def face_point(axis, sign, u, v, depth):
    """A point on the face of the unit cube across `axis` (sign -1 or 1), `depth` in from it."""
    others = [i for i in range(3) if i != axis]
    p = [0.0, 0.0, 0.0]
    p[axis] = sign * (0.5 - depth)
    p[others[0]], p[others[1]] = u, v
    return p


def crate():
    """Frame, recessed panel and a diagonal brace on each face."""
    b = Builder()
    frame, recess, brace = 0.13, 0.05, 0.09
    inner = 0.5 - frame
    for axis in range(3):
        for sign in (-1, 1):
            n = [0, 0, 0]
            n[axis] = sign
            o = [i for i in range(3) if i != axis]
            # The frame: four strips around the panel, at the outer plane.
            ring = [((-0.5, -0.5), (0.5, -0.5), (inner, -inner), (-inner, -inner)),
                    ((0.5, -0.5), (0.5, 0.5), (inner, inner), (inner, -inner)),
                    ((0.5, 0.5), (-0.5, 0.5), (-inner, inner), (inner, inner)),
                    ((-0.5, 0.5), (-0.5, -0.5), (-inner, -inner), (-inner, inner))]
            for quad in ring:
                b.polygon([face_point(axis, sign, u, v, 0) for u, v in quad], n, 0.78)
            # The recess: its four walls and the panel at the bottom.
            corners = [(-inner, -inner), (inner, -inner), (inner, inner), (-inner, inner)]
            for k in range(4):
                (u0, v0), (u1, v1) = corners[k], corners[(k + 1) % 4]
                wall_n = [0, 0, 0]
                mid_u, mid_v = (u0 + u1) / 2, (v0 + v1) / 2
                wall_n[o[0]], wall_n[o[1]] = -mid_u, -mid_v
                b.polygon([face_point(axis, sign, u0, v0, 0), face_point(axis, sign, u1, v1, 0),
                           face_point(axis, sign, u1, v1, recess), face_point(axis, sign, u0, v0, recess)], wall_n, 0.7)
            b.polygon([face_point(axis, sign, u, v, recess) for u, v in corners], n, 1.0)
            # The brace: a plank from one corner of the panel to the other, standing out of it.
            w = brace / 2
            plank = [(-inner, -inner + w * 1.4), (-inner, -inner), (-inner + w * 1.4, -inner),
                     (inner, inner - w * 1.4), (inner, inner), (inner - w * 1.4, inner)]
            top = [face_point(axis, sign, u, v, 0.012) for u, v in plank]
            b.polygon(top, n, 0.86)
            for k in range(len(plank)):
                (u0, v0), (u1, v1) = plank[k], plank[(k + 1) % len(plank)]
                eu, ev = u1 - u0, v1 - v0
                side_n = [0, 0, 0]
                side_n[o[0]], side_n[o[1]] = ev, -eu
                cu = sum(p[0] for p in plank) / len(plank)
                cv = sum(p[1] for p in plank) / len(plank)
                if (ev * ((u0 + u1) / 2 - cu) - eu * ((v0 + v1) / 2 - cv)) < 0:
                    side_n[o[0]], side_n[o[1]] = -ev, eu
                b.polygon([face_point(axis, sign, u0, v0, 0.012), face_point(axis, sign, u1, v1, 0.012),
                           face_point(axis, sign, u1, v1, recess), face_point(axis, sign, u0, v0, recess)], side_n, 0.72)
    return b.mesh()


def cover_wall():
    """Rows of bevelled stone blocks on a darker core, for a wall about 3 x 2.2 x 0.6 m."""
    b = Builder()
    size = (3.0, 2.2, 0.6)  # the usual wall, so the bevels come out about even
    gap = 0.025
    bevel = [0.05 / size[0], 0.05 / size[1], 0.05 / size[2]]
    b.bevel_box([-0.5 + gap / size[0], -0.5, -0.5 + gap / size[2]], [0.5 - gap / size[0], 0.5 - 0.02, 0.5 - gap / size[2]],
                [0, 0, 0], 0.55)
    rows = 4
    rng = random.Random(7)
    for r in range(rows):
        y0, y1 = -0.5 + r / rows, -0.5 + (r + 1) / rows
        edges = [-0.5, -1 / 6, 1 / 6, 0.5] if r % 2 == 0 else [-0.5, -1 / 3, 0, 1 / 3, 0.5]
        for k in range(len(edges) - 1):
            gx, gy = gap / size[0], gap / size[1]
            lo = [edges[k] + (gx if k > 0 else 0), y0 + (gy if r > 0 else 0), -0.5]
            hi = [edges[k + 1] - (gx if k < len(edges) - 2 else 0), y1 - gy, 0.5]
            b.bevel_box(lo, hi, bevel, 0.9 + 0.1 * rng.random())
    return b.mesh()


def bevelled(chamfer_m, size, top_shade=None):
    b = Builder()
    b.bevel_box([-0.5] * 3, [0.5] * 3, [chamfer_m / s for s in size], 1.0, top_shade)
    return b.mesh()


def spike_row(n):
    """n pointed pyramids across, in staggered rows; light points, dark feet."""
    b = Builder()
    pitch_u, pitch_v = 1.0 / n, 1.0 / SPIKE_ROWS
    for row in range(SPIKE_ROWS):
        shift = 0.5 * pitch_u if row % 2 else 0.0
        count = n - 1 if row % 2 else n
        for k in range(count):
            cx = -0.5 + pitch_u * (k + 0.5) + shift
            cz = -0.5 + pitch_v * (row + 0.5)
            hx, hz = pitch_u * 0.48, pitch_v * 0.48
            apex = [cx, 0.5, cz]
            feet = [[cx - hx, -0.5, cz - hz], [cx + hx, -0.5, cz - hz], [cx + hx, -0.5, cz + hz], [cx - hx, -0.5, cz + hz]]
            for i in range(4):
                a, c = feet[i], feet[(i + 1) % 4]
                mid = [(a[0] + c[0]) / 2 - cx, 0.25, (a[2] + c[2]) / 2 - cz]
                b.polygon([a, c, apex], mid, shades=[0.55, 0.55, 1.0])
    return b.mesh()


def files():
    out = {"Crate": crate(), "CoverWall": cover_wall(),
           "SideWall": bevelled(0.12, (1.0, 1.2, 180.0), top_shade=1.08),
           "SpikeBase": bevelled(0.035, (4.5, 0.1, 1.2))}
    for n in range(SPIKES_MIN, SPIKES_MAX + 1):
        out["SpikeRow%d" % n] = spike_row(n)
    return out


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, mesh in sorted(files().items()):
        target = os.path.join(ROOT, name + ".mesh.json")
        with open(target, "w") as f:
            json.dump(mesh, f, separators=(",", ":"))
            f.write("\n")
        print("wrote", os.path.relpath(target, os.path.join(ROOT, "..", "..", "..")))


if __name__ == "__main__":
    main()
