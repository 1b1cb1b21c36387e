#!/usr/bin/env python3
"""Synthesises the game's short sound effects into assets/Resources/*.wav.

Every clip is made from a few plain ingredients (tones with pitch glides, filtered noise, soft
envelopes) so the sounds stay small, consistent and easy to retune. Output is 16-bit mono WAV at
44.1 kHz and is deterministic: the noise comes from a seeded generator, so re-running the script
gives byte-identical files.

    tools/make_sounds.py [--out assets/Resources]
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 44100


def envelope(n, attack, release, total):
    """Linear attack, exponential-ish release; all times in samples."""
    if n < attack:
        return n / max(1, attack)
    tail = total - n
    if tail < release:
        return max(0.0, tail / max(1, release)) ** 1.5
    return 1.0


# Triangles and squares are summed from their odd harmonics up to these frequencies (Hz): a sharp
# corner drawn sample by sample has harmonics past half the sample rate, which fold back as
# inharmonic whistles, and a square's full series is shrill.
TRIANGLE_TOP = 10000.0
SQUARE_TOP = 6000.0


def band_limited(phase, f, top, weight):
    """The odd harmonics k*f below `top`, harmonic k weighted by weight(k). The highest fade out as
    they near the top, so a gliding pitch loses them smoothly instead of with a click each."""
    total = 0.0
    for k in range(1, max(1, int(top / f)) + 1, 2):
        fade = 1.0 if k == 1 else min(1.0, (top - k * f) / (0.3 * top))
        total += fade * weight(k) * math.sin(k * phase)
    return total


def tone(seconds, f0, f1, shape="sine", attack=0.005, release=0.08, vibrato=0.0):
    """A tone whose pitch glides exponentially from f0 to f1."""
    total = int(seconds * RATE)
    out = []
    phase = 0.0
    for n in range(total):
        t = n / total
        f = f0 * (f1 / f0) ** t
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 6 * n / RATE)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = band_limited(phase, f, TRIANGLE_TOP, lambda k: (-1) ** ((k - 1) // 2) * 8 / (math.pi * k) ** 2)
        elif shape == "square":
            v = 0.6 * band_limited(phase, f, SQUARE_TOP, lambda k: 4 / (math.pi * k))
        else:  # soft saw: a few harmonics only, so it never buzzes
            v = sum(math.sin(k * phase) / k for k in range(1, 6)) * 0.6
        out.append(v * envelope(n, attack * RATE, release * RATE, total))
    return out


def noise(seconds, seed, cutoff_start=0.3, cutoff_end=0.05, attack=0.002, release=0.2):
    """Low-passed white noise whose filter closes over time (0..1 = fraction of Nyquist)."""
    rng = random.Random(seed)
    total = int(seconds * RATE)
    out = []
    y = 0.0
    for n in range(total):
        t = n / total
        a = cutoff_start + (cutoff_end - cutoff_start) * t
        y += a * (rng.uniform(-1, 1) - y)
        out.append(y * 2.5 * envelope(n, attack * RATE, release * RATE, total))
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    length = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for track, offset in zip(tracks, offsets):
        start = int(offset * RATE)
        for i, v in enumerate(track):
            out[start + i] += v
    return out


def gain(track, g):
    return [v * g for v in track]


def arpeggio(notes, step, shape="triangle", length=0.18):
    return mix(*[tone(length, f, f, shape, release=0.12) for f in notes],
               offsets=[i * step for i in range(len(notes))])


def write(path, samples, peak=0.8):
    """16-bit mono WAV, scaled so that its loudest sample is `peak` of full scale."""
    top = max(1e-9, max(abs(v) for v in samples))
    scale = peak / top * 32767
    frames = b"".join(struct.pack("<h", int(max(-32767, min(32767, v * scale)))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


C5, E5, G5, C6, E6, G6 = 523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0

SOUNDS = {
    # A soft bubbly pop rising, and its falling twin.
    "bulk1": lambda: mix(tone(0.12, 300, 900, "sine", release=0.06), gain(noise(0.05, 1, 0.5, 0.2), 0.2)),
    "bulk2": lambda: mix(tone(0.16, 800, 220, "sine", release=0.1), gain(noise(0.08, 2, 0.4, 0.1), 0.3)),
    # A squelchy shuffle: low wobbling tone under a little noise.
    "slugMovement": lambda: mix(tone(0.35, 140, 110, "triangle", attack=0.03, release=0.15, vibrato=0.08),
                                gain(noise(0.35, 3, 0.08, 0.04, attack=0.03), 0.5)),
    # A round boom: a falling thump and a long, darkening rumble.
    "explosion": lambda: mix(tone(0.35, 120, 40, "sine", release=0.3), noise(0.9, 4, 0.6, 0.02, release=0.7)),
    # A crackling zap: buzzing square with jitter.
    "electric": lambda: mix(tone(0.4, 90, 70, "square", release=0.1, vibrato=0.3),
                            gain(noise(0.4, 5, 0.55, 0.3, release=0.1), 0.5)),
    # An inward whoosh: noise whose filter opens while a tone rises.
    "suck": lambda: mix(noise(0.45, 6, 0.02, 0.5, attack=0.3, release=0.05), gain(tone(0.45, 200, 700, "sine",
                                                                                     attack=0.3), 0.3)),
    # A comic low raspberry.
    "fart2": lambda: mix(tone(0.5, 110, 70, "saw", attack=0.02, release=0.2, vibrato=0.15),
                         gain(noise(0.5, 7, 0.1, 0.05), 0.4)),
    # A bright chime for a star landing, and a richer one for a gold star.
    "starArrived3": lambda: mix(tone(0.5, G5, G5, "sine", release=0.45), gain(tone(0.5, G6, G6, "sine",
                                                                                 release=0.4), 0.35)),
    "goldStar": lambda: arpeggio([C6, E6, G6, 2 * C6], 0.07, "sine", 0.45),
    # Rising arpeggios for hits in a row, one step higher each time.
    "hitInARow1": lambda: arpeggio([C5, E5, G5], 0.06),
    "hitInARow2": lambda: arpeggio([E5, G5, C6], 0.06),
    "hitInARow3": lambda: arpeggio([G5, C6, E6, G6], 0.06),
    # A splash: bright noise burst falling to a gurgle.
    "waterSplash": lambda: mix(noise(0.6, 8, 0.45, 0.05, release=0.5), gain(tone(0.3, 600, 200, "sine"), 0.2)),
    # A short crisp tick.
    "click": lambda: mix(tone(0.03, 2000, 1500, "sine", attack=0.001, release=0.02),
                         gain(noise(0.015, 9, 0.9, 0.6, release=0.01), 0.4)),
    # Two quick high notes, the classic pick-up.
    "coin": lambda: mix(tone(0.08, 988, 988, "square", release=0.02), tone(0.3, 1319, 1319, "square",
                                                                          release=0.25), offsets=[0, 0.08]),
    # A shimmering teleport sweep.
    "tel": lambda: mix(tone(0.5, 300, 1800, "sine", attack=0.02, release=0.2, vibrato=0.05),
                       gain(tone(0.5, 450, 2700, "triangle", attack=0.02, release=0.2), 0.3)),
}


# Clips whose steady tones would sound louder than the rest at the same peak.
PEAKS = {"coin": 0.5}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Resources"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(args.out, name + ".wav")
        write(path, make(), PEAKS.get(name, 0.8))
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
