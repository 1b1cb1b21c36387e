#!/usr/bin/env python3
"""Mirrors the assets folder for the browser page, with the whitespace between JSON tokens taken out.

    pack_assets.py SOURCE DESTINATION

The page downloads every asset before the game starts, and half of a level file is indentation.
Only the whitespace outside strings goes, so every value keeps its exact text; a file that is not
strict JSON (or reads differently afterwards) is copied as it is. DESTINATION is replaced whole.
"""
import json
import os
import shutil
import sys


def strip_json(text):
    """The JSON text without the whitespace outside strings."""
    out = []
    in_string = False
    escaped = False
    for ch in text:
        if in_string:
            out.append(ch)
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
            out.append(ch)
        elif ch not in " \t\r\n":
            out.append(ch)
    return "".join(out)


def packed_json(path):
    """The stripped text of a JSON file, or None when it should be copied unchanged."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        value = json.loads(text)
    except (UnicodeDecodeError, ValueError):
        return None
    stripped = strip_json(text)
    try:
        if json.loads(stripped) != value:
            return None
    except ValueError:
        return None
    return stripped


def main(argv):
    if len(argv) != 3:
        print("usage: pack_assets.py SOURCE DESTINATION", file=sys.stderr)
        return 2
    source, destination = argv[1], argv[2]
    if not os.path.isdir(source):
        print(f"pack_assets: no assets folder at {source}", file=sys.stderr)
        return 1
    work = destination + ".new"
    shutil.rmtree(work, ignore_errors=True)
    for folder, _, files in os.walk(source):
        target = os.path.join(work, os.path.relpath(folder, source))
        os.makedirs(target, exist_ok=True)
        for name in files:
            src = os.path.join(folder, name)
            dst = os.path.join(target, name)
            text = packed_json(src) if name.endswith(".json") else None
            if text is None:
                shutil.copyfile(src, dst)
            else:
                with open(dst, "w", encoding="utf-8", newline="") as f:
                    f.write(text)
    shutil.rmtree(destination, ignore_errors=True)
    os.rename(work, destination)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
