// The browser version's budgets, measured in headless Chromium on this machine's software renderer:
// sizes of the .wasm and the packed assets, the first frame after page load, and frames per second
// in level 1 under the autoplay player, with the game's own share of each frame. Prints one JSON
// object. Run after scripts/web:
//   node bench/web/budgets.mjs [runs]
import { statSync } from "node:fs";
import { join } from "node:path";
import { gameState, launch, open, pageDir, serve } from "../../tests/web/browser.js";

const runs = Number(process.argv[2] ?? 3);
const server = await serve();
const firstFrames = [];
const levelFps = [];
const drawCalls = [];
const frameWork = []; // ms of the game's own work per frame (the rest of a frame is the browser's)
for (let run = 0; run < runs; run++) {
  const { browser, close } = await launch();
  try {
    const { page } = await open(browser, `${server.url}?seed=1&start=level&autoplay`);
    await page.waitForFunction(() => window.Module?.vexaFirstFrameMs, { timeout: 30000 });
    firstFrames.push(await page.evaluate(() => Module.vexaFirstFrameMs));
    // Let the level get going, then count frames over five seconds of play.
    await page.waitForFunction(() => Module.vexaFrames > 120, { timeout: 30000 });
    const state = await gameState(page);
    if (state.outcome !== "none") throw new Error("the level ended before it was measured");
    const { fps, workMs } = await page.evaluate(() => new Promise((done) => {
      const start = Module.vexaFrames, work = Module.vexaFrameWorkMs, t0 = performance.now();
      setTimeout(() => {
        const frames = Module.vexaFrames - start;
        done({ fps: (frames * 1000) / (performance.now() - t0), workMs: (Module.vexaFrameWorkMs - work) / frames });
      }, 5000);
    }));
    levelFps.push(fps);
    drawCalls.push((await gameState(page)).drawCalls);
    frameWork.push(workMs);
  } finally {
    await close();
  }
}
await server.close();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.log(JSON.stringify({
  wasmBytes: statSync(join(pageDir, "index.wasm")).size,
  jsBytes: statSync(join(pageDir, "index.js")).size,
  assetBytes: statSync(join(pageDir, "index.data")).size,
  firstFrameMs: firstFrames.map(Math.round), firstFrameMedianMs: Math.round(median(firstFrames)),
  levelFps: levelFps.map((f) => Math.round(f * 10) / 10), levelFpsMedian: Math.round(median(levelFps) * 10) / 10,
  levelFrameWorkMs: frameWork.map((w) => Math.round(w * 100) / 100), levelDrawCalls: drawCalls,
}, null, 1));
