// The page's copy of the assets (cmake/web/pack_assets.py): JSON loses only the whitespace between
// its tokens, the font keeps the characters the game draws exactly as they were, everything else is
// copied byte for byte, and the copy mirrors the folder exactly.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { test } from "node:test";

const script = resolve(import.meta.dirname, "../../cmake/web/pack_assets.py");
const font = resolve(import.meta.dirname, "../../assets/Fonts/DejaVuSans.ttf");
const python = existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; // Debian's, with fontTools

test("packing the assets strips JSON whitespace only outside strings and mirrors the folder", () => {
  const work = mkdtempSync(join(tmpdir(), "vexa-pack-"));
  try {
    const src = join(work, "assets"), dst = join(work, "packed");
    mkdirSync(join(src, "Resources"), { recursive: true });
    const cases = [
      { file: "Resources/Level.json", text: '{\n  "name": "a  b",\n  "q": "say \\"hi\\" \\\\",\n  "n": [ 1.50, -2e3 ]\n}\n',
        packed: '{"name":"a  b","q":"say \\"hi\\" \\\\","n":[1.50,-2e3]}' },
      { file: "Resources/Broken.json", text: '{ "a": 1, // not JSON\n "b": 2 }\n' },
      { file: "Resources/Bom.json", text: '\ufeff{ "a": 1 }' },
      { file: "Resources/click.wav", text: "RIFF  \n  data" },
    ];
    for (const c of cases) writeFileSync(join(src, c.file), c.text);
    writeFileSync(join(src, "Gone.json"), "{}");
    execFileSync(python, [script, src, dst]);
    rmSync(join(src, "Gone.json"));
    execFileSync(python, [script, src, dst]);
    for (const c of cases) assert.equal(readFileSync(join(dst, c.file), "utf8"), c.packed ?? c.text, c.file);
    assert.ok(!existsSync(join(dst, "Gone.json")), "a file gone from the assets is gone from the copy");
    assert.throws(() => execFileSync(python, [script, join(work, "none"), dst], { stdio: "pipe" }));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// Every character the game bakes (Latin-1 and its few extra marks) keeps its outline, advance and
// kerning; the rest of the font's scripts go.
const compareFonts = `
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ca, cb = a.getBestCmap(), b.getBestCmap()
drawn = list(range(32, 127)) + list(range(160, 256)) + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2192, 0x2605, 0xFFFD]
for c in drawn:
    if c not in ca: continue
    ga, gb = a["glyf"][ca[c]], b["glyf"][cb[c]]
    ga.expand(a["glyf"]); gb.expand(b["glyf"])
    same = a["hmtx"][ca[c]] == b["hmtx"][cb[c]] and ga.getCoordinates(a["glyf"])[0] == gb.getCoordinates(b["glyf"])[0]
    if not same: sys.exit("U+%04X differs" % c)
ka, kb = a["kern"].kernTables[0].kernTable, b["kern"].kernTables[0].kernTable
for l, r in [("A", "V"), ("T", "o"), ("L", "T")]:
    if ka.get((ca[ord(l)], ca[ord(r)])) != kb.get((cb[ord(l)], cb[ord(r)])): sys.exit("kerning of %s%s differs" % (l, r))
if 0x0416 in cb: sys.exit("Cyrillic is still there")
`;

test("packing the assets cuts the font down to the characters the game draws, unchanged", () => {
  const work = mkdtempSync(join(tmpdir(), "vexa-pack-font-"));
  try {
    mkdirSync(join(work, "assets/Fonts"), { recursive: true });
    copyFileSync(font, join(work, "assets/Fonts/DejaVuSans.ttf"));
    execFileSync(python, [script, join(work, "assets"), join(work, "packed")]);
    const packed = join(work, "packed/Fonts/DejaVuSans.ttf");
    assert.ok(statSync(packed).size < statSync(font).size / 3, "the packed font is a fraction of the whole");
    execFileSync(python, ["-c", compareFonts, font, packed], { stdio: "pipe" });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
