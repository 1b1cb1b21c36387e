#!/usr/bin/env python3
"""Writes the walking levels after the first chapter (Level31 onwards) from chapter recipes.

Each chapter brings one idea (cover walls, crates, machine gunners, spikes, cars, then all of them
mixed) and grows harder from its first level to its last: more encounters, closer together, shorter
pauses between the enemies' turns, longer machine-gun bursts. A level is a run of encounters
("beats") along the corridor; a beat is a small pattern of enemies and obstacles, drawn from the
chapter's weighted list with a random generator seeded by the level's number, so the output is the
same on every run. The first chapter stays in tools/make_content.py; levels 21 to 30 are the physics
levels of tools/make_physics_levels.py and are not touched here.

    tools/make_walking_levels.py                      write the levels
    tools/make_walking_levels.py check VEXA [A-B]     play each with the built-in player (must win)
                                                      and with an idle one (one tap, never steers)
    tools/make_walking_levels.py tune VEXA [A-B]      redraw the levels that fail that, from other
                                                      variants, and save the variants table

A level whose layout does not play as intended is redrawn from another variant of its seed; the
variants are kept in walking_level_variants.json beside this script (written by `tune`). Run
`vexa check-assets` after writing.
"""

import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_content import car, crate, enemy, level, spikes, wall  # noqa: E402

FIRST_LEVEL = 31
LAST_LEVEL = 137

# Enemies stand between these x (the corridor's walls are at +-7).
LANE_LIMIT = 5.5


def lerp(a, b, t):
    return a + (b - a) * t


def r1(v):
    return round(v, 1)


# ---------------------------------------------------------------- beats
#
# A beat gets the generator, the z where it begins and the level's difficulty `d` (a dict, below);
# it returns the objects it places and the z where the next beat may begin.


def side(rng):
    return rng.choice((-1, 1))


def lane(rng, lo=1.8, hi=LANE_LIMIT, sign=None):
    return (sign or side(rng)) * r1(rng.uniform(lo, hi))


def shooter(rng, x, z, d):
    """A single shooter, or now and then a machine gunner as the chapter allows."""
    if rng.random() < d["gunners"]:
        return gunner_at(rng, x, z, d)
    return enemy(x, z)


def gunner_at(rng, x, z, d):
    return enemy(x, z, "Machinegun", r1(rng.uniform(*d["burst"])))


def beat_single(rng, z, d):
    return [shooter(rng, lane(rng), z + 3, d)], z + 8


def beat_pair(rng, z, d):
    s = side(rng)
    x1 = lane(rng, 2.0, LANE_LIMIT, s)
    x2 = lane(rng, 1.5, LANE_LIMIT, -s)
    # Not mirror images: a straight walker would bounce one's shot into the other.
    if abs(x1 + x2) < 1.2:
        x2 = -s * r1(min(LANE_LIMIT, abs(x2) + 1.5) if abs(x2) < 4 else abs(x2) - 1.5)
    z2 = z + 3 + r1(rng.uniform(3, 7))
    return [shooter(rng, x1, z + 3, d), shooter(rng, x2, z2, d)], z2 + 6


def beat_trio(rng, z, d):
    xs = [-4.5, 0.0, 4.5]
    rng.shuffle(xs)
    things = []
    for i, x in enumerate(xs):
        things.append(shooter(rng, r1(x + rng.uniform(-1, 1)), r1(z + 3 + i * rng.uniform(3, 4.5)), d))
    return things, z + 3 + 2 * 4.5 + 6


def beat_cover(rng, z, d):
    """A wall with a shooter behind its edge: the shot and its reflection both need an angle."""
    s = side(rng)
    xw = lane(rng, 1.5, 4.0, s)
    width = r1(rng.uniform(2.5, 4.0))
    # It stands past the wall's inner edge: half hidden, so it can be reached at an angle.
    xe = r1(max(-LANE_LIMIT, min(LANE_LIMIT, xw - s * (width / 2 + rng.uniform(0.2, 1.0)))))
    ze = z + 3 + r1(rng.uniform(5, 8))
    things = [wall(xw, z + 2, width), shooter(rng, xe, ze, d)]
    if rng.random() < 0.6:
        things.append(shooter(rng, lane(rng, 1.5, 4.5, -s), r1(ze + rng.uniform(-2, 3)), d))
    return things, ze + 7


def beat_walls(rng, z, d):
    """Two staggered walls with a gap between them and shooters beyond."""
    s = side(rng)
    things = [wall(s * r1(rng.uniform(2.5, 4.0)), z + 2, r1(rng.uniform(2.5, 3.5))),
              wall(-s * r1(rng.uniform(2.5, 4.0)), z + 6, r1(rng.uniform(2.5, 3.5)))]
    ze = z + 11
    things.append(shooter(rng, lane(rng, 1.5, LANE_LIMIT, s), ze, d))
    things.append(shooter(rng, lane(rng, 1.5, LANE_LIMIT, -s), r1(ze + rng.uniform(3, 6)), d))
    return things, ze + 12


def beat_crates(rng, z, d):
    """A row of crates with shooters behind: the first bullets are spent on the crates."""
    count = rng.choice((2, 3, 3, 4))
    start = rng.uniform(-4.5, -4.5 + (9 - 2.4 * (count - 1)))
    things = [crate(r1(start + 2.4 * i), z + 2, r1(rng.uniform(1.1, 1.5))) for i in range(count)]
    for i in range(rng.choice((1, 2, 2))):
        things.append(shooter(rng, lane(rng), r1(z + 6 + i * rng.uniform(3, 5)), d))
    return things, z + 16


def beat_crate_nest(rng, z, d):
    """A shooter boxed in by crates on its front and flank."""
    s = side(rng)
    xe = lane(rng, 2.0, 4.5, s)
    ze = z + 7
    things = [crate(r1(xe + rng.uniform(-0.4, 0.4)), ze - 2.5),
              crate(r1(xe - s * 1.6), ze - 1.2, 1.2)]
    if rng.random() < 0.5:
        things.append(crate(r1(xe + s * 1.4), ze - 1.5, 1.1))
    things.append(shooter(rng, xe, ze, d))
    return things, ze + 7


def beat_gunner(rng, z, d):
    s = side(rng)
    ze = z + 5
    things = [gunner_at(rng, lane(rng, 2.0, LANE_LIMIT, s), ze, d)]
    if rng.random() < 0.5:
        things.append(enemy(lane(rng, 1.5, 4.5, -s), r1(ze + rng.uniform(2, 5))))
    return things, ze + 8


def beat_gunner_cover(rng, z, d):
    """A machine gunner behind a crate or a wall, another shooter across the corridor."""
    s = side(rng)
    xe = lane(rng, 2.0, 4.5, s)
    ze = z + 8
    block = crate(r1(xe + rng.uniform(-0.5, 0.5)), ze - 3)
    other = enemy(lane(rng, 1.5, LANE_LIMIT, -s), r1(ze + rng.uniform(3, 6)))
    return [block, gunner_at(rng, xe, ze, d), other], ze + 12


def beat_gunner_wall(rng, z, d):
    """A machine gunner half hidden past a wall's inner edge, a single shooter further on."""
    s = side(rng)
    xw = lane(rng, 2.5, 4.0, s)
    width = r1(rng.uniform(2.5, 3.5))
    xe = r1(max(-LANE_LIMIT, min(LANE_LIMIT, xw - s * (width / 2 + rng.uniform(0.3, 1.0)))))
    ze = z + 3 + r1(rng.uniform(5, 8))
    return [wall(xw, z + 2, width), gunner_at(rng, xe, ze, d),
            enemy(lane(rng, 2.0, LANE_LIMIT, s), r1(ze + rng.uniform(4, 7)))], ze + 12


def beat_spikes(rng, z, d):
    """A strip of spikes across one side: the way on is past its open end."""
    s = side(rng)
    width = r1(rng.uniform(4.0, 6.5))
    # From just past the middle towards one wall, so nobody walks straight through.
    xs = s * (width / 2 - rng.uniform(0.8, 1.6))
    things = [spikes(r1(xs), z + 4, width)]
    # The shooter waits past the open end, where the way on is.
    things.append(shooter(rng, lane(rng, 2.0, LANE_LIMIT, -s), z + 11, d))
    return things, z + 16


def beat_slalom(rng, z, d):
    """Two spike strips from alternate sides, then a shooter."""
    s = side(rng)
    w1, w2 = r1(rng.uniform(4.5, 6.0)), r1(rng.uniform(4.5, 6.0))
    things = [spikes(r1(s * (7 - w1 / 2)), z + 2, w1), spikes(r1(-s * (7 - w2 / 2)), z + 8, w2)]
    things.append(shooter(rng, lane(rng, 1.5, LANE_LIMIT), z + 14, d))
    return things, z + 19


def beat_spike_gate(rng, z, d):
    """Spikes in the middle with shooters on both sides beyond."""
    width = r1(rng.uniform(2.5, 4.0))
    things = [spikes(r1(rng.uniform(-1.0, 1.0)), z + 2, width)]
    s = side(rng)
    things.append(shooter(rng, lane(rng, 2.5, LANE_LIMIT, s), z + 7, d))
    things.append(shooter(rng, lane(rng, 2.0, LANE_LIMIT, -s), r1(z + 10 + rng.uniform(0, 3)), d))
    return things, z + 17


def beat_car(rng, z, d):
    """A car waiting ahead that drives at the player once it comes near, shooters beside the road."""
    s = side(rng)
    c = car(r1(s * rng.uniform(1.5, 4.0)), z + CAR_AHEAD)
    c["components"][0]["fields"].update({"maxSpeed": r1(rng.uniform(*d["carSpeed"])),
                                         "actDistance": r1(rng.uniform(*CAR_ACT))})
    # It waits past its beat's shooters, so it comes once they have had their turns.
    things = [c, shooter(rng, lane(rng, 2.5, LANE_LIMIT, s), z + 4, d)]
    if rng.random() < 0.6:
        things.append(shooter(rng, lane(rng, 2.5, LANE_LIMIT, -s), r1(z + 8 + rng.uniform(0, 4)), d))
    return things, z + CAR_AHEAD + 4


def beat_car_flank(rng, z, d):
    """A car parked by the wall beside the way, starting when the player is level with it, a
    shooter across the corridor and one beyond it."""
    s = side(rng)
    c = car(s * r1(rng.uniform(4.0, 5.0)), z + 16)
    c["rotation"] = [0, -s * 90, 0]
    c["components"][0]["fields"].update({"maxSpeed": r1(rng.uniform(*d["carSpeed"])),
                                         "actDistance": r1(rng.uniform(7, 10))})
    things = [c, shooter(rng, lane(rng, 2.0, 4.5, -s), z + 5, d), shooter(rng, lane(rng, 1.5, LANE_LIMIT), z + 24, d)]
    return things, z + 28


CAR_AHEAD = 30
CAR_ACT = (12, 16)


BEATS = {
    "single": beat_single, "pair": beat_pair, "trio": beat_trio,
    "cover": beat_cover, "walls": beat_walls,
    "crates": beat_crates, "nest": beat_crate_nest,
    "gunner": beat_gunner, "gunnerCover": beat_gunner_cover, "gunnerWall": beat_gunner_wall,
    "spikes": beat_spikes, "slalom": beat_slalom, "gate": beat_spike_gate,
    "car": beat_car, "carFlank": beat_car_flank,
}


# ---------------------------------------------------------------- chapters
#
# `beats`: the chapter's patterns with their weights; `count`: beats in its first and last level;
# `delays`: the pause range of its first and last level; `gunners`: the chance that a shooter is a
# machine gunner, first and last level; `burst`: machine-gun shotTime range, first and last level;
# `opening`: the patterns that carry the chapter's idea, one of which opens each of its levels.

CHAPTERS = [
    {"title": "Piece of cake", "levels": (31, 40), "idea": "cover walls",
     "beats": {"cover": 4, "walls": 2, "pair": 1, "single": 1}, "opening": ("cover", "walls"),
     "count": (2, 4), "delays": ((1.8, 2.4), (1.4, 1.9)), "gunners": (0.0, 0.1),
     "burst": ((1.2, 1.4), (1.4, 1.6))},
    {"title": "Let's rock", "levels": (41, 60), "idea": "crates",
     "beats": {"crates": 4, "nest": 3, "cover": 1, "pair": 1}, "opening": ("crates", "nest"),
     "count": (2, 5), "delays": ((1.7, 2.2), (1.2, 1.7)), "gunners": (0.0, 0.15),
     "burst": ((1.2, 1.4), (1.4, 1.8))},
    {"title": "I'm good", "levels": (61, 80), "idea": "machine gunners",
     "beats": {"gunner": 4, "gunnerCover": 3, "gunnerWall": 2, "crates": 1, "pair": 1},
     "opening": ("gunner", "gunnerCover", "gunnerWall"),
     "count": (2, 5), "delays": ((1.6, 2.1), (1.2, 1.6)), "gunners": (0.2, 0.4),
     "burst": ((1.2, 1.5), (1.8, 2.4))},
    {"title": "Hard rocking", "levels": (81, 100), "idea": "spikes",
     "beats": {"spikes": 4, "slalom": 2, "gate": 3, "pair": 1}, "opening": ("spikes", "slalom", "gate"),
     "count": (2, 5), "delays": ((1.6, 2.0), (1.1, 1.5)), "gunners": (0.05, 0.3),
     "burst": ((1.4, 1.6), (1.8, 2.2))},
    {"title": "Iron Slug", "levels": (101, 120), "idea": "cars",
     "beats": {"car": 4, "carFlank": 3, "pair": 2, "gunner": 1, "spikes": 1},
     "opening": ("car", "carFlank"),
     "count": (2, 4), "delays": ((1.5, 2.0), (1.2, 1.6)), "gunners": (0.05, 0.2),
     "burst": ((1.4, 1.6), (1.6, 2.0)), "carSpeed": ((6, 7), (7, 8))},
    {"title": "Mission impossible", "levels": (121, 137), "idea": "everything mixed",
     "beats": {"cover": 2, "walls": 1, "crates": 2, "nest": 1, "gunner": 2, "gunnerCover": 2, "gunnerWall": 1,
               "spikes": 2, "slalom": 1, "gate": 1, "car": 2, "carFlank": 1, "trio": 1},
     "opening": ("cover", "walls", "crates", "nest", "gunner", "gunnerCover", "gunnerWall", "spikes", "slalom",
                 "gate", "car", "carFlank", "trio"),
     "count": (3, 6), "delays": ((1.4, 1.8), (1.0, 1.4)), "gunners": (0.15, 0.35),
     "burst": ((1.6, 2.0), (2.0, 2.4)), "carSpeed": ((6, 7), (7, 8))},
]

# Levels redrawn from another seed because the first draw did not play as intended (the `tune`
# command finds them and rewrites this file's table).
VARIANTS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "walking_level_variants.json")


def load_variants():
    if not os.path.exists(VARIANTS_FILE):
        return {}
    with open(VARIANTS_FILE) as f:
        return {int(k): v for k, v in json.load(f).items()}


VARIANTS = load_variants()

# The floor ends 160 m ahead; the finish stays well before it.
MAX_LENGTH = 150


def chapter_of(number):
    for chapter in CHAPTERS:
        if chapter["levels"][0] <= number <= chapter["levels"][1]:
            return chapter
    raise ValueError(f"no chapter recipe holds level {number}")


def difficulty(chapter, number):
    first, last = chapter["levels"]
    t = (number - first) / max(1, last - first)
    (a0, a1), (b0, b1) = chapter["delays"]
    (c0, c1), (e0, e1) = chapter["burst"]
    car_speed = chapter.get("carSpeed", ((7, 8), (8, 9)))
    return t, {
        "delays": (r1(lerp(a0, b0, t)), r1(lerp(a1, b1, t))),
        "gunners": lerp(*chapter["gunners"], t),
        "burst": (r1(lerp(c0, e0, t)), r1(lerp(c1, e1, t))),
        "carSpeed": (r1(lerp(car_speed[0][0], car_speed[1][0], t)), r1(lerp(car_speed[0][1], car_speed[1][1], t))),
    }


def expected_shots(things):
    """Shots the enemies fire before a good player has dealt with them: one or two a single
    shooter, a whole burst a machine gunner."""
    shots = 0
    for thing in things:
        fields = thing.get("overrides", {}).get("Enemy")
        if fields is None:
            continue
        if fields["type"] == "Machinegun":
            shots += 1 + round(fields["shotTime"] / 0.2)
        else:
            shots += 1.5
    return shots


def build(number):
    chapter = chapter_of(number)
    t, d = difficulty(chapter, number)
    rng = random.Random(f"walking-level-{number}-{VARIANTS.get(number, 0)}")
    names = sorted(chapter["beats"])
    weights = [chapter["beats"][n] for n in names]
    lo, hi = chapter["count"]
    count = max(1, round(lerp(lo, hi, t) + rng.uniform(-0.5, 0.5)))
    # The chapter's own idea opens every level, and it comes back at least once more in a longer one.
    openings = chapter["opening"]
    used = []
    things = []
    z = r1(rng.uniform(9, 16))
    for i in range(count):
        name = rng.choice(openings) if i == 0 else rng.choices(names, weights)[0]
        if i == count - 1 and count > 2 and not any(n in openings for n in used[1:]):
            name = rng.choice(openings)
        used.append(name)
        placed, next_z = BEATS[name](rng, z, d)
        if next_z > MAX_LENGTH - 4:
            break
        things += placed
        # Less walking between beats as the chapter goes on.
        z = next_z + r1(rng.uniform(*((4, 8) if t < 0.5 else (1, 5))))
    last_enemy = max(o["position"][2] for o in things if o.get("template") == "Enemy")
    last_thing = max(o["position"][2] for o in things)
    length = int(min(MAX_LENGTH, max(last_enemy, last_thing) + 6))
    shots = expected_shots(things)
    marks = [max(2, round(shots * 1.2)), max(4, round(shots * 2.2)) + 1]
    return length, d["delays"], marks, things


def layout_key(things):
    return hashlib.sha1(json.dumps(things, sort_keys=True).encode()).hexdigest()


def write_levels():
    seen = {}
    for number in range(FIRST_LEVEL, LAST_LEVEL + 1):
        length, delays, marks, things = build(number)
        key = layout_key(things)
        if key in seen:
            raise SystemExit(f"level {number} has the layout of level {seen[key]}: give one another variant")
        seen[key] = number
        level(number, length, delays, marks, things)
    print(f"walking levels {FIRST_LEVEL} to {LAST_LEVEL} written")


# ---------------------------------------------------------------- checking

IDLE_INPUT = '{"t": 0.5, "down": [270, 240]}\n{"t": 0.6, "up": true}\n'


def play(vexa, assets, number, idle, idle_input, seed=1):
    with tempfile.TemporaryDirectory(prefix="vexa-level-check-") as data:
        args = [vexa, "--headless", "--data-dir", data, "--assets", assets, "--level", str(number),
                "--start", "level", "--until", "over", "--seed", str(seed), "--summary", "-"]
        args += ["--input", idle_input] if idle else ["--autoplay"]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        run = subprocess.run(args, capture_output=True, text=True, env=env)
    out = run.stdout
    try:
        summary = json.loads(out[out.index("{"):out.rindex("}") + 1])
    except ValueError:
        return {"outcome": f"error (exit {run.returncode}): {run.stderr.strip()[-200:]}"}
    if run.returncode != 0:
        summary["outcome"] = f"error (exit {run.returncode})"
    return summary


def check(vexa, first, last):
    """Plays every level twice; prints one line a level and the totals; fails when the built-in
    player loses one or the idle one wins more than a tenth."""
    assets = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    numbers = list(range(first, last + 1))
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
        f.write(IDLE_INPUT)
        idle_input = f.name
    try:
        with ThreadPoolExecutor(max_workers=4) as pool:
            auto = list(pool.map(lambda n: play(vexa, assets, n, False, idle_input), numbers))
            idle = list(pool.map(lambda n: play(vexa, assets, n, True, idle_input), numbers))
    finally:
        os.unlink(idle_input)
    won = lost = 0
    failing = []
    for n, a, i in zip(numbers, auto, idle):
        won += a["outcome"] == "won"
        lost += i["outcome"] == "lost"
        if a["outcome"] != "won":
            failing.append(n)
        print(f"level {n:3}: autoplay {a['outcome']:5} stars {a.get('stars')} "
              f"killed {a.get('enemiesKilled')}/{sum(a.get('enemies', {}).values())} in {a.get('seconds', 0):5.1f} s"
              f" | idle {i['outcome']:5} killed {i.get('enemiesKilled')} in {i.get('seconds', 0):5.1f} s")
    print(f"autoplay won {won} of {len(numbers)}; idle lost {lost} of {len(numbers)} "
          f"({100 * lost / len(numbers):.0f}%)")
    if failing:
        print("autoplay did not win:", " ".join(map(str, failing)))
    return 0 if won == len(numbers) and lost * 10 >= len(numbers) * 9 else 1


# Seeds the built-in player must also win a tuned level with: a margin, so that a level does not
# hang on one lucky run.
SPARE_SEEDS = (2, 3)


def tune(vexa, first, last, tries=40):
    """Redraws each level in first..last that does not play as intended, trying variants in turn,
    and saves the table. As intended: the built-in player wins with seed 1 and with SPARE_SEEDS,
    and an idle one loses. Failing that, the variant that comes closest is kept."""
    assets = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
        f.write(IDLE_INPUT)
        idle_input = f.name

    def settle(number):
        best, best_score = None, -1
        for variant in [VARIANTS.get(number, 0)] + [v for v in range(tries) if v != VARIANTS.get(number, 0)]:
            VARIANTS[number] = variant
            length, delays, marks, things = build(number)
            level(number, length, delays, marks, things)
            if play(vexa, assets, number, False, idle_input)["outcome"] != "won":
                continue
            score = 10 * (play(vexa, assets, number, True, idle_input)["outcome"] == "lost")
            score += sum(play(vexa, assets, number, False, idle_input, seed)["outcome"] == "won"
                         for seed in SPARE_SEEDS)
            if score == 10 + len(SPARE_SEEDS):
                return number, variant, "ok"
            if score > best_score:
                best, best_score = variant, score
        if best is None:
            return number, VARIANTS[number], "autoplay loses every variant"
        VARIANTS[number] = best
        length, delays, marks, things = build(number)
        level(number, length, delays, marks, things)
        verdict = "idle survives" if best_score < 10 else f"won with {best_score - 10} of the spare seeds"
        return number, best, verdict

    try:
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(settle, range(first, last + 1)))
    finally:
        os.unlink(idle_input)
    for number, variant, verdict in results:
        if verdict != "ok" or variant:
            print(f"level {number}: variant {variant}: {verdict}")
    table = {str(k): v for k, v in sorted(load_variants().items())}
    table.update({str(n): v for n, v, _ in results})
    table = {k: v for k, v in sorted(table.items(), key=lambda kv: int(kv[0])) if v}
    with open(VARIANTS_FILE, "w") as f:
        json.dump(table, f, indent=1)
        f.write("\n")
    return 0 if all(v == "ok" for _, _, v in results) else 1


def main(argv):
    if len(argv) >= 2 and argv[1] in ("check", "tune"):
        if len(argv) < 3:
            raise SystemExit(f"usage: make_walking_levels.py {argv[1]} VEXA [FIRST-LAST]")
        if not os.access(argv[2], os.X_OK):
            raise SystemExit(f"make_walking_levels.py: {argv[2]} is not an executable vexa")
        first, last = FIRST_LEVEL, LAST_LEVEL
        if len(argv) > 3:
            try:
                first, last = (int(v) for v in argv[3].split("-"))
            except ValueError:
                raise SystemExit(f"make_walking_levels.py: levels are given as FIRST-LAST, not {argv[3]!r}")
            if not FIRST_LEVEL <= first <= last <= LAST_LEVEL:
                raise SystemExit(f"make_walking_levels.py: this script's levels are {FIRST_LEVEL} to {LAST_LEVEL}")
        return (check if argv[1] == "check" else tune)(argv[2], first, last)
    if len(argv) > 1:
        raise SystemExit(__doc__)
    write_levels()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
