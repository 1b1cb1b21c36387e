#!/usr/bin/env python3
"""Mirrors the assets folder for the browser page, smaller: JSON without the whitespace between its
tokens, fonts with only the characters the game can draw.

    pack_assets.py SOURCE DESTINATION

The page downloads every asset before the game starts. Half of a level file is indentation: only
the whitespace outside strings goes, so every value keeps its exact text; a file that is not strict
JSON (or reads differently afterwards) is copied as it is. A font keeps the Unicode blocks below,
which hold every character the game bakes into its text atlases (platform/ui/Font.cpp: Latin-1
and a few punctuation marks and symbols), with its outlines, advances and kerning as they were.
DESTINATION is replaced whole. Fonts need fontTools (Debian's python3-fonttools).
"""
import json
import logging
import os
import shutil
import sys

FONT_BLOCKS = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x00FF),  # Latin-1
    (0x2000, 0x206F),  # general punctuation: dashes, quotes, bullet, ellipsis
    (0x20A0, 0x20CF),  # currency signs
    (0x2100, 0x214F),  # letterlike symbols: trade mark
    (0x2190, 0x21FF),  # arrows
    (0x2600, 0x26FF),  # miscellaneous symbols: star
    (0xFFFD, 0xFFFD),  # replacement character
]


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


def pack_font(src, dst):
    """Writes the font at src to dst with only the characters of FONT_BLOCKS."""
    try:
        from fontTools import subset
    except ImportError:
        sys.exit(f"pack_assets: fontTools is needed to pack {src} (Debian package python3-fonttools, "
                 f"for {sys.executable})")
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.glyph_names = True
    font = subset.load_font(src, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for first, last in FONT_BLOCKS for c in range(first, last + 1)])
    subsetter.subset(font)
    subset.save_font(font, dst, options)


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
            if name.lower().endswith(".ttf"):
                pack_font(src, dst)
                continue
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
