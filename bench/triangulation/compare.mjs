// The cap triangulation against earcut on the same outlines: stars of 16, 500 and 2,000 points and
// every block outline of the authored levels (assets/Resources/Level*.json). Runs earcut here under
// node and the game's triangulation through vexa_bench, then prints both per outline.
//
//   cd bench/triangulation && npm ci && node compare.mjs [path/to/vexa_bench]
// (VEXA_LEVELS=folder reads the level templates from another folder.)
import earcut from "earcut";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { tmpdir } from "node:os";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const benchBinary =
    process.argv[2] ?? ["release", "dev"].map((p) => join(root, "build", p, "bench", "vexa_bench")).find((f) => existsSync(f));
if (!benchBinary) {
    console.error("compare.mjs: no vexa_bench built (build/release or build/dev); pass its path");
    process.exit(2);
}

function star(n) {
    const pts = [];
    for (let i = 0; i < n; ++i) {
        const a = (2 * Math.PI * i) / n;
        const r = i % 2 === 0 ? 1 : 0.5;
        pts.push([Math.fround(r * Math.cos(a)), Math.fround(r * Math.sin(a))]);
    }
    return pts;
}

// Every polygon outline of a block (an object with PolygonMesh) in the authored level templates.
function levelOutlines() {
    const out = {};
    const folder = process.env.VEXA_LEVELS ?? join(root, "assets", "Resources");
    const walk = (node, level) => {
        const comps = node.components ?? [];
        const mesh = comps.some((c) => c.type === "PolygonMesh");
        const poly = comps.find((c) => c.type === "PolygonCollider2D");
        if (mesh && poly?.fields?.points?.length >= 3) out[`${level}-${node.name ?? "block"}-${Object.keys(out).length}`] = poly.fields.points;
        for (const child of node.children ?? []) walk(child, level);
    };
    for (const file of readdirSync(folder).filter((f) => /^Level\d+\.json$/.test(f))) {
        walk(JSON.parse(readFileSync(join(folder, file), "utf8")), file.replace(".json", ""));
    }
    return out;
}

const outlines = { star16: star(16), star500: star(500), star2000: star(2000), ...levelOutlines() };

// earcut: the mean of enough runs to fill about half a second per outline.
function timeEarcut(points) {
    const flat = points.flat();
    for (let i = 0; i < 50; ++i) earcut(flat);
    let runs = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0n;
    while (elapsed < 500_000_000n) {
        for (let i = 0; i < 20; ++i) earcut(flat);
        runs += 20;
        elapsed = process.hrtime.bigint() - start;
    }
    return Number(elapsed) / runs; // ns per call
}

const file = join(tmpdir(), `vexa-outlines-${process.pid}.json`);
writeFileSync(file, JSON.stringify(outlines));
// The figures come through the benchmark library's output file: the binary's own report on
// standard output is its console table, whatever format is asked for there.
const out = join(tmpdir(), `vexa-triangulation-${process.pid}.json`);
execFileSync(
    benchBinary,
    ["--benchmark_filter=^Triangulate/", `--benchmark_out=${out}`, "--benchmark_out_format=json", "--benchmark_min_time=0.5"],
    { env: { ...process.env, VEXA_OUTLINES: file }, maxBuffer: 64 << 20, stdio: ["ignore", "ignore", "inherit"] },
);
const report = JSON.parse(readFileSync(out, "utf8"));
rmSync(out);
rmSync(file);
const ours = Object.fromEntries(report.benchmarks.map((b) => [b.name.replace("Triangulate/", ""), b.real_time * (b.time_unit === "us" ? 1e3 : b.time_unit === "ms" ? 1e6 : 1)]));

const rows = [];
let totalOurs = 0;
let totalEarcut = 0;
for (const [name, points] of Object.entries(outlines)) {
    const e = timeEarcut(points);
    const o = ours[name];
    totalOurs += o;
    totalEarcut += e;
    rows.push({ name, points: points.length, vexaUs: (o / 1e3).toFixed(2), earcutUs: (e / 1e3).toFixed(2), ratio: (o / e).toFixed(2) });
}
console.table(rows);
console.log(`all outlines: vexa ${(totalOurs / 1e3).toFixed(1)} us, earcut ${(totalEarcut / 1e3).toFixed(1)} us, ratio ${(totalOurs / totalEarcut).toFixed(2)} (below 1: vexa faster)`);
