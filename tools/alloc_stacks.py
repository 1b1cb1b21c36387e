#!/usr/bin/env python3
"""Counted call stacks of the allocations a benchmark reported (see bench/support/AllocationCounter.h).

Reads what vexa_bench wrote to standard error with VEXA_BENCH_ALLOC_STACKS set, groups equal stacks,
and prints them most frequent first, each frame as function and file:line (addr2line on the
benchmark binary; a dev build carries the lines). Frames of the standard library are left out.

    VEXA_BENCH_ALLOC_STACKS=1 build/dev/bench/vexa_bench --benchmark_filter='BM_Level/' 2> stacks.txt
    tools/alloc_stacks.py stacks.txt [--depth N]
"""

import argparse
import collections
import re
import subprocess
import sys

FRAME = re.compile(r"(?P<object>[^(\s]+)\((?P<symbol>[^)]*)\)\s*\[(?P<address>0x[0-9a-f]+)\]")
NOISE = ("std::", "void std::", "__gnu_cxx", "operator new")


def read_stacks(path):
    """The stacks in the file, each a tuple of (object, symbol) frames, innermost first."""
    stacks = []
    with open(path, errors="replace") as text:
        current = None
        for line in text:
            if line.startswith("@@ allocation"):
                current = []
                stacks.append(current)
            elif current is not None and (match := FRAME.match(line.strip())):
                current.append((match["object"], match["symbol"]))
    return [tuple(s) for s in stacks]


def describe(frame, cache):
    """Function and file:line of a frame, or its object and symbol when addr2line knows nothing."""
    if frame in cache:
        return cache[frame]
    obj, symbol = frame
    names = []
    if symbol.startswith("+") and "vexa" in obj.rsplit("/", 1)[-1]:
        offset = int(symbol[1:], 16) - 1  # the return address is one past the call
        out = subprocess.run(["addr2line", "-f", "-C", "-i", "-p", "-e", obj, hex(offset)],
                             capture_output=True, text=True, check=False).stdout
        for part in out.splitlines():
            part = part.replace("(inlined by)", "").strip()
            function, _, where = part.partition(" at ")
            if not function.startswith(NOISE):
                names.append(f"{re.sub(r'[(<].*', '', function)} {where.rsplit('/', 1)[-1]}")
    cache[frame] = " < ".join(names) if names else f"{obj.rsplit('/', 1)[-1]} {symbol}"
    return cache[frame]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--depth", type=int, default=8, help="frames shown per stack (default 8)")
    args = parser.parse_args()
    try:
        stacks = read_stacks(args.file)
    except OSError as error:
        print(f"{args.file}: cannot read: {error.strerror}", file=sys.stderr)
        return 2
    if not stacks:
        print(f"{args.file}: no allocation stacks (was VEXA_BENCH_ALLOC_STACKS set?)", file=sys.stderr)
        return 1
    cache = {}
    counted = collections.Counter()
    for stack in stacks:
        # The stack starts in the counter's own operator new: keep what called it.
        news = [i for i, (_, symbol) in enumerate(stack) if symbol.startswith(("_Znw", "_Zna"))]
        frames = [describe(frame, cache) for frame in stack[news[-1] + 1 if news else 1 :]]
        frames = [f for f in frames if not f.startswith(("libstdc++", "libc.so"))]
        counted[tuple(frames[: args.depth])] += 1
    print(f"{len(stacks)} allocations, {len(counted)} stacks")
    for frames, count in counted.most_common():
        print(f"\n{count}")
        for frame in frames:
            print(f"    {frame}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
