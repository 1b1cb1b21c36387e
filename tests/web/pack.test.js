// The page's copy of the assets (cmake/web/pack_assets.py): JSON loses only the whitespace between
// its tokens, everything else is copied byte for byte, and the copy mirrors the folder exactly.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { test } from "node:test";

const script = resolve(import.meta.dirname, "../../cmake/web/pack_assets.py");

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
    execFileSync("python3", [script, src, dst]);
    rmSync(join(src, "Gone.json"));
    execFileSync("python3", [script, src, dst]);
    for (const c of cases) assert.equal(readFileSync(join(dst, c.file), "utf8"), c.packed ?? c.text, c.file);
    assert.ok(!existsSync(join(dst, "Gone.json")), "a file gone from the assets is gone from the copy");
    assert.throws(() => execFileSync("python3", [script, join(work, "none"), dst], { stdio: "pipe" }));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
