// The browser build played in headless Chromium: the page, its pictures, a level won by touch and
// the autoplay player, saved progress across a reload, and a fresh profile.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { gameState, launch, open, serve } from "./browser.js";
import { cellMeans, readPng } from "./png.js";

const nativeGame = process.env.VEXA_NATIVE ?? resolve(import.meta.dirname, "../../build/dev/vexa");
let server;

// The remote configuration, served beside the page: a document, one over the size cap, and a
// server that never answers.
const configPath = "/gameConfigs/VexaConfig.json";
const routes = {
  [`/good${configPath}`]: JSON.stringify({ timeBetweenAds: 77 }),
  [`/huge${configPath}`]: JSON.stringify({ timeBetweenAds: 88, padding: "x".repeat(2 * 1024 * 1024) }),
  [`/silent${configPath}`]: null,
};

before(async () => { server = await serve(undefined, routes); });
after(async () => { await server.close(); });

// Polls `predicate` in the page until it holds; the message says what never happened.
async function until(page, predicate, what, seconds = 30, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: seconds * 1000, polling: 100 }, ...args);
  } catch (error) {
    throw new Error(`${what} (not within ${seconds} s): ${error.message}`);
  }
}

const framesDrawn = (page, n) => until(page, (count) => (window.Module?.vexaFrames ?? 0) >= count, `${n} frames`, 30, n);

async function stateUntil(page, check, what, seconds = 30) {
  await until(page, () => window.Module?.calledRun, "the game running", seconds);
  const deadline = Date.now() + seconds * 1000;
  let state;
  while (Date.now() < deadline) {
    state = await gameState(page);
    if (check(state)) return state;
    await new Promise((done) => setTimeout(done, 200));
  }
  throw new Error(`${what} (not within ${seconds} s); last state ${JSON.stringify(state)}`);
}

// Where an active interface object is on the screen ({} when there is none at that scene path).
const locate = async (page, path) =>
  JSON.parse(await page.evaluate((p) => Module.ccall("vexa_web_locate", "string", ["string"], [p]), path));

// A real touch at the centre of an interface object, found by its scene path.
async function tapObject(page, path) {
  const place = await locate(page, path);
  assert.ok("x" in place, `no active object at ${path}`);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.touchscreen.tap(box.left + (place.x * box.width) / place.width, box.top + (place.y * box.height) / place.height);
}

// Taps `path` whenever it is active, until `done()` holds (buttons come in with a delay and take
// taps only once they have).
async function untilTapped(page, path, done, what, seconds = 15) {
  const deadline = Date.now() + seconds * 1000;
  while (!(await done())) {
    if (Date.now() > deadline) throw new Error(`${what} (not within ${seconds} s)`);
    if ("x" in (await locate(page, path))) await tapObject(page, path);
    await new Promise((resume) => setTimeout(resume, 500));
  }
}

const storageIdle = (page) =>
  until(page, () => Module.vexaStorage.idle() && Module.vexaStorage.writes > 0, "the saved data written back");

test("the page starts with no console error and its start panel matches the desktop's frame", async (t) => {
  assert.ok(existsSync(nativeGame), `the desktop game is needed for the reference picture: ${nativeGame}`);
  const work = mkdtempSync(join(tmpdir(), "vexa-web-shot-"));
  const { browser, close } = await launch();
  try {
    execFileSync(nativeGame, ["--headless", "--size", "540x960", "--seed", "1", "--data-dir", join(work, "data"),
                              "--screenshot", join(work, "native.png"), "--at", "3", "--max-seconds", "3.05"],
                 { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" }, stdio: "pipe" });
    const { page, errors } = await open(browser, `${server.url}?seed=1`);
    // Both pictures once the menu's camera has settled, three seconds in.
    const state = await stateUntil(page, (s) => s.seconds >= 3, "three seconds of the menu", 30);
    assert.deepEqual(state.activePanels, ["startPanel"]);
    const web = readPng(Buffer.from(await page.screenshot({ type: "png" })));
    const native = readPng(join(work, "native.png"));
    assert.deepEqual([web.width, web.height], [native.width, native.height]);
    // A 6 x 10 grid: the backdrop, the title, the character and the buttons each fill cells. The
    // idle animations move a little between the two pictures, so a few cells may differ.
    const a = cellMeans(web, 6, 10), b = cellMeans(native, 6, 10);
    const differing = a.map((cell, i) => Math.max(...cell.map((v, c) => Math.abs(v - b[i][c]))))
      .map((d, i) => ({ cell: i, d: Math.round(d) })).filter(({ d }) => d > 12);
    t.diagnostic(`cells over the tolerance: ${JSON.stringify(differing)}`);
    assert.ok(differing.length <= 3, `cells that differ from the desktop frame: ${JSON.stringify(differing)}`);
    assert.deepEqual(errors, []);
  } finally {
    await close();
    rmSync(work, { recursive: true, force: true });
  }
});

test("a tap starts level 1, the autoplay wins it, and a reload shows the saved level and coins", async () => {
  const { browser, close } = await launch();
  try {
    const { page, messages, errors } = await open(browser, `${server.url}?seed=1&ads=complete`);
    await framesDrawn(page, 10);
    assert.equal((await gameState(page)).level, 1);
    await tapObject(page, "Canvas/StartPanel/ButtonPlay");
    await stateUntil(page, (s) => s.analytics.some((e) => e.status === "start" && e.progression === "1"),
                     "the tap starts level 1", 10);
    await page.evaluate(() => Module.ccall("vexa_web_autoplay", "number", [], []));
    const won = await stateUntil(page, (s) => s.outcome === "won", "the autoplay wins level 1", 120);
    assert.ok(won.stars >= 1);
    await stateUntil(page, (s) => s.activePanels.includes("winPanel"), "the result panel", 15);
    // The panel takes taps once it has come in: tap the wheel's button until its video starts.
    const videoStarted = () => messages.some((m) => m.includes("rewarded video rewarded shows"));
    await untilTapped(page, "Canvas/WinPanel/Card/WheelOfFortune/ButtonSpin", async () => videoStarted(),
                      "the prize wheel's video starting", 5);
    // The stand-in video plays, the wheel turns for up to nine seconds, then the coins fly.
    const spun = await stateUntil(page, (s) => s.coins > 0, "the prize wheel pays coins", 45);
    await stateUntil(page, (s) => s.activePanels.includes("winPanel"), "back on the result panel", 15);
    // Next comes back once the wheel is declined ("no thanks" shows again after the coins).
    const next = "Canvas/WinPanel/Card/ButtonNext";
    await untilTapped(page, "Canvas/WinPanel/Card/WheelOfFortune/ButtonNoThanks", async () => "x" in (await locate(page, next)),
                      "the next button after declining the wheel");
    await tapObject(page, next);
    await stateUntil(page, (s) => s.level === 2, "the next level saved", 10);
    await storageIdle(page);

    await page.reload({ waitUntil: "load" });
    await framesDrawn(page, 10);
    const reloaded = await gameState(page);
    assert.equal(reloaded.level, 2);
    assert.equal(reloaded.coins, spun.coins);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("a second browser with a fresh profile starts from the first-launch defaults and writes back when hidden", async () => {
  const { browser, close } = await launch();
  try {
    const { page, errors } = await open(browser, server.url);
    await framesDrawn(page, 10);
    const state = await gameState(page);
    assert.equal(state.level, 1);
    assert.equal(state.coins, 0);
    assert.deepEqual(state.activePanels, ["startPanel"]);
    // Another tab in front hides the page: the saved data is written back then too.
    await storageIdle(page);
    const writes = await page.evaluate(() => Module.vexaStorage.writes);
    await (await browser.newPage()).bringToFront();
    await until(page, (before) => document.visibilityState === "hidden" && Module.vexaStorage.writes > before,
                "the saved data written back when the page is hidden", 5, writes);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("the remote configuration comes through the browser's fetch, within the size cap and the timeout", async (t) => {
  const cases = [
    { base: "good", timeBetweenAds: 77, log: "conf Received " },
    { base: "huge", timeBetweenAds: null, log: "is larger than" },
    { base: "silent", timeBetweenAds: null, log: "timed out after 10 s" },
  ];
  for (const c of cases) {
    await t.test(c.base, async () => {
      const { browser, close } = await launch();
      try {
        const { page, messages } = await open(browser, `${server.url}?config-url=${encodeURIComponent(server.url + c.base)}`);
        await until(page, () => window.Module?.calledRun, "the game running");
        const before = (await gameState(page)).timeBetweenAds;
        const deadline = Date.now() + 20000;
        while (Date.now() < deadline && !messages.some((m) => m.includes(c.log))) {
          await new Promise((done) => setTimeout(done, 200));
        }
        assert.ok(messages.some((m) => m.includes(c.log)), `no "${c.log}" in the log:\n${messages.join("\n")}`);
        const state = await gameState(page);
        // A refused document changes nothing; the game plays on.
        assert.equal(state.timeBetweenAds, c.timeBetweenAds ?? before);
        await framesDrawn(page, (await page.evaluate(() => Module.vexaFrames)) + 5);
      } finally {
        await close();
      }
    });
  }
});

// Fingers through the browser's touch events, at a pixel ratio of 2: positions in CSS pixels, and
// what the game should read (its pointer in screen pixels from the top left).
test("touches and the mouse are the finger, the primary touch steers, and the sound waits for the first touch", async () => {
  const { browser, close } = await launch();
  try {
    // Headless Chromium lets a page play at once; a phone's browser holds the sound until a touch.
    const holdSound = (page) => page.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real { constructor(...args) { super(...args); this.suspend(); } };
    });
    const { page, errors } = await open(browser, `${server.url}?seed=1&start=level`, { width: 360, height: 640, pixelRatio: 2 },
                                        holdSound);
    await framesDrawn(page, 10);
    const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(canvas, [720, 1280], "the canvas fills the window at the pixel ratio");
    const sound = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
    await until(page, () => Module.SDL2?.audioContext?.state === "suspended", "the sound held before a touch");

    const cdp = await page.createCDPSession();
    const A = (x, y) => ({ id: 1, x, y }), B = (x, y) => ({ id: 2, x, y });
    const steps = [
      { what: "finger A down", type: "touchStart", points: [A(90, 500)], input: { touches: 1, held: 1, x: 180, y: 1000 } },
      { what: "finger B down", type: "touchStart", points: [A(90, 500), B(270, 200)], input: { touches: 2, held: 1, x: 180, y: 1000 } },
      { what: "B moves", type: "touchMove", points: [A(90, 500), B(280, 150)], input: { touches: 2, held: 1, x: 180, y: 1000 } },
      { what: "A moves", type: "touchMove", points: [A(120, 450), B(280, 150)], input: { touches: 2, held: 1, x: 240, y: 900 } },
      { what: "both up", type: "touchEnd", points: [], input: { touches: 0, held: 0, x: 240, y: 900 } },
      { what: "mouse down", mouse: (m) => m.move(50, 100).then(() => m.down()), input: { touches: 1, held: 1, x: 100, y: 200 } },
      { what: "mouse drags", mouse: (m) => m.move(60, 160), input: { touches: 1, held: 1, x: 120, y: 320 } },
      { what: "mouse up", mouse: (m) => m.up(), input: { touches: 0, held: 0, x: 120, y: 320 } },
    ];
    const near = (input, want) => Object.keys(want).every((k) => Math.abs(input[k] - want[k]) <= 2);
    for (const step of steps) {
      if (step.mouse) await step.mouse(page.mouse);
      else await cdp.send("Input.dispatchTouchEvent", { type: step.type, touchPoints: step.points });
      await stateUntil(page, (s) => near(s.input, step.input), `${step.what}: the game reads ${JSON.stringify(step.input)}`, 5);
      if (step.what === "finger A down") await until(page, () => Module.SDL2.audioContext.state === "running", "the sound started by the first touch", 5);
    }
    assert.equal(await sound(), "running");
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test("the back key stops the game and the next step back leaves the page", async (t) => {
  const cases = [
    { key: "Escape", press: (page) => page.keyboard.press("Escape") },
    { key: "the browser's back button", press: (page) => page.evaluate(() => history.back()) },
  ];
  for (const c of cases) {
    await t.test(c.key, async () => {
      const { browser, close } = await launch();
      try {
        const { page, errors } = await open(browser, `${server.url}?seed=1`);
        await framesDrawn(page, 10);
        await c.press(page);
        await until(page, () => Module.vexaStopped, "the game stopped", 10);
        // No page of history of its own is left, and the page says what happened.
        await until(page, () => !(history.state && history.state.vexa), "the page's own history entry gone", 5);
        const frames = await page.evaluate(() => Module.vexaFrames);
        const status = await page.evaluate(() => document.getElementById("status").textContent);
        assert.match(status, /stopped/);
        await new Promise((done) => setTimeout(done, 300));
        assert.equal(await page.evaluate(() => Module.vexaFrames), frames, "frames after the game stopped");
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});
