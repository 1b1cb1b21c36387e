// Shared by the browser tests: a static server for build/web on 127.0.0.1 and a headless Chromium
// with a fresh profile, driven through puppeteer-core.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import puppeteer from "puppeteer-core";

export const pageDir = resolve(import.meta.dirname, "../../build/web");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json",
};

// Serves `root` on 127.0.0.1 at a free port, and `routes` (path -> body, or null: never answered)
// beside it; nothing outside `root` is reachable.
export async function serve(root = pageDir, routes = {}) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (path in routes) {
      if (routes[path] !== null) response.writeHead(200, { "Content-Type": "application/json" }).end(routes[path]);
      return;
    }
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream",
                              "Cache-Control": "no-store" });
    createReadStream(file).pipe(response);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const close = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections(); // requests left unanswered
  });
  return { url: `http://127.0.0.1:${server.address().port}/`, close };
}

// Chromium from VEXA_CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.VEXA_CHROMIUM) return process.env.VEXA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* not this one */ }
  }
  throw new Error("no chromium on PATH; set VEXA_CHROMIUM to a Chromium executable");
}

// A browser with a profile of its own, which close() deletes. The flags keep a headless run on
// this machine's closed network quiet and draw WebGL with the software renderer.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "vexa-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
    "--window-size=540,960",
  ];
  // Chromium refuses to start as root with its sandbox; an ordinary user keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           defaultViewport: null, ignoreDefaultArgs: ["--enable-automation"] });
  return {
    browser,
    close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); },
  };
}

// A page of `browser` at `url` with its console collected: { page, messages, errors }. `screen` is
// the window's size in CSS pixels and its pixel ratio; `prepare(page)` runs before the page loads.
export async function open(browser, url, screen = {}, prepare = async () => {}) {
  const { width = 540, height = 960, pixelRatio = 1 } = screen;
  const page = (await browser.pages())[0] ?? (await browser.newPage());
  await page.setViewport({ width, height, deviceScaleFactor: pixelRatio, hasTouch: true, isMobile: true });
  await prepare(page);
  const messages = [];
  const errors = [];
  page.on("console", (m) => {
    messages.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  await page.goto(url, { waitUntil: "load" });
  return { page, messages, errors };
}

// The game's own view of itself (app/web/WebHooks.cpp).
export async function gameState(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("vexa_web_state", "string", [], [])));
}
