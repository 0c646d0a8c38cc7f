// Plays the WebAssembly build in Debian's Chromium by touch, headless, from a
// loopback server: at a phone and a tablet size it reaches the menu, opens
// three games by touch and comes home (by Home and by the back key), turns the
// sound off in the settings and finds it still off after a reload. Screenshots
// of each step go to OUT_DIR; the figures are printed at the end.
//   node tools/web/check.mjs BUILD_DIR OUT_DIR      (tools/dev web-check runs it)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [root, outDir] = [path.resolve(process.argv[2] || "build-web/game/app"), path.resolve(process.argv[3] || "build-web/check")];
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";
const MENU = "MainMenu_Cloudhop";
const GAMES = [
  { button: "Button_PairsOfCards", scene: "PairsOfCards", leave: "home" },
  { button: "Button_Maze", scene: "Laberinto", leave: "back" },
  { button: "Button_Piano", scene: "Piano", leave: "home" },
];
const SIZES = [
  { name: "phone_1080x1920", width: 540, height: 960, scale: 2 },
  { name: "tablet_1536x2048", width: 768, height: 1024, scale: 2 },
];
fs.mkdirSync(outDir, { recursive: true });

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
function serve() {
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, "http://host").pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Empty until the game's code has started.
const scene = (page) =>
  page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall("cloudhop_scene", "string", [], []) : ""));
async function locate(page, name) {
  const text = await page.evaluate((n) => Module.ccall("cloudhop_locate", "string", ["string"], [n]), name);
  if (!text) return null;
  const [x, y] = text.split(" ").map(Number);
  return { x, y };
}
async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await test()) return;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}
async function waitForScene(page, want, seconds = 30) {
  await waitFor(`scene ${want}`, async () => (await scene(page)) === want, seconds);
}
async function swipe(page, from, to) {
  const client = await page.createCDPSession();
  const steps = 12;
  for (let i = 0; i <= steps; i++) {
    const x = from.x + ((to.x - from.x) * i) / steps, y = from.y + ((to.y - from.y) * i) / steps;
    const type = i === 0 ? "touchStart" : "touchMove";
    await client.send("Input.dispatchTouchEvent", { type, touchPoints: [{ x, y }] });
    await sleep(16);
  }
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}
// A menu button may be scrolled out of view: the world is swiped until it shows.
async function bringIntoView(page, size, name) {
  for (let tries = 0; tries < 12; tries++) {
    const at = await locate(page, name);
    if (!at) throw new Error(`no ${name} on the menu`);
    if (at.x > size.width * 0.15 && at.x < size.width * 0.85) return at;
    const towards = at.x < size.width / 2 ? 1 : -1;
    const y = size.height * 0.55;
    await swipe(page, { x: size.width / 2 - towards * size.width * 0.2, y }, { x: size.width / 2 + towards * size.width * 0.2, y });
    await sleep(700);
  }
  throw new Error(`${name} never came into view`);
}
// A finger down for a few frames, as a child's tap is.
async function tap(page, at) {
  const client = await page.createCDPSession();
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y }] });
  await sleep(80);
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}
async function shot(page, file) {
  await sleep(400);
  await page.screenshot({ path: path.join(outDir, file) });
}
async function frameFigures(page) {
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const metric = async () => Object.fromEntries((await client.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const frames = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const times = [];
        const step = (t) => {
          times.push(t);
          if (times.length < 181) requestAnimationFrame(step);
          else resolve(times);
        };
        requestAnimationFrame(step);
      }),
  );
  const after = await metric();
  await client.detach();
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  return {
    medianFrameMs: gaps[Math.floor(gaps.length / 2)].toFixed(1),
    mainThreadMsPerFrame: (((after.TaskDuration - before.TaskDuration) * 1000) / gaps.length).toFixed(2),
  };
}

async function playAt(browser, url, size) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale, isMobile: true, hasTouch: true });
  try {
    return await playSteps(page, url, size, problems);
  } catch (e) {
    await page.screenshot({ path: path.join(outDir, `${size.name}_failed.png`) }).catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}

async function playSteps(page, url, size, problems) {
  const started = Date.now();
  await page.goto(url);
  await waitForScene(page, MENU, 60);
  const toMenuMs = Date.now() - started;
  await sleep(1500);
  await shot(page, `${size.name}_1_menu.png`);
  const frame = await frameFigures(page);
  let step = 2;
  for (const game of GAMES) {
    await tap(page, await bringIntoView(page, size, game.button));
    await waitForScene(page, game.scene);
    await sleep(2500);
    await shot(page, `${size.name}_${step++}_${game.scene}.png`);
    if (game.leave === "home") {
      const home = await locate(page, "Home");
      if (!home) throw new Error(`${game.scene} shows no Home button`);
      await tap(page, home);
    } else {
      await page.keyboard.press("Escape");
    }
    await waitForScene(page, MENU);
    await sleep(800);
  }
  // A setting changed, then the page reloaded: the setting is still what it was made.
  await tap(page, await locate(page, "SettingsButton"));
  await waitFor("the settings panel", async () => (await locate(page, "SoundOn")) !== null, 10);
  await sleep(1200); // the panel pops in: its buttons move until it has settled
  await tap(page, await locate(page, "SoundOn"));
  await waitFor("the sound off", async () => (await locate(page, "SoundOff")) !== null, 10);
  await shot(page, `${size.name}_${step++}_sound_off.png`);
  await page.reload();
  await waitForScene(page, MENU, 60);
  await sleep(1500);
  // From the second visit on, the menu may ask for a rating first: "later" ("No") closes it.
  const later = await locate(page, "No");
  if (later) {
    await shot(page, `${size.name}_${step++}_rating_prompt.png`);
    await tap(page, later);
    await sleep(1000);
  }
  await tap(page, await locate(page, "SettingsButton"));
  await sleep(1200);
  await waitFor("the settings panel after the reload", async () => (await locate(page, "SoundOff")) !== null || (await locate(page, "SoundOn")) !== null, 10);
  const kept = (await locate(page, "SoundOff")) !== null;
  await shot(page, `${size.name}_${step++}_after_reload.png`);
  if (problems.length) throw new Error(`page errors: ${problems.join("; ")}`);
  if (!kept) throw new Error("the sound came back on after the reload");
  return { toMenuMs, ...frame };
}

function downloadSize() {
  let raw = 0, packed = 0;
  for (const file of ["cloudhop.js", "cloudhop.wasm", "cloudhop.data", "index.html"]) {
    const bytes = fs.readFileSync(path.join(root, file));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { rawMB: (raw / 1e6).toFixed(2), gzipMB: (packed / 1e6).toFixed(2) };
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
});
let failed = false;
try {
  console.log("download", JSON.stringify(downloadSize()));
  for (const size of SIZES) console.log(size.name, JSON.stringify(await playAt(browser, url, size)));
} catch (e) {
  console.error("web check failed:", e.message);
  failed = true;
} finally {
  await browser.close();
  server.close();
}
console.log(`screenshots in ${outDir}`);
process.exit(failed ? 1 : 0);
