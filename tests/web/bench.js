// The web player's figures (docs/performance.md), beside the native build of the
// same frontend code: `make web-bench`. Not a test: it prints what it measured.
// Pin it to two cores for figures (`taskset -c 6,7 make web-bench`): the browser
// and the native runs inherit the pinning.
//   size: the engine a browser loads, .wasm + .js gzipped (goal: at most 1 MB):
//     salescourse-jspi (browsers with JavaScript promise integration) and
//     salescourse (ASYNCIFY, the others)
//   first screen: navigation start to the first screen drawn (goal: at most 1 s)
//   key to frame: a keydown to the screen it changes drawn on the canvas, median
//     over the walkthrough (goal: at most one animation frame, 16.7 ms)
//   CPU: the page's main thread over the walkthrough (Chromium's TaskDuration),
//     the keys dispatched inside the page as keydown events on the screen, against
//     the web player's own C++ (web_main.cpp and the web frontend) built natively
//     with the page's calls stubbed (bench/web_native), its CPU from getrusage,
//     playing the same key codes (goal: at most 2.5x), on the demo and on a course
//     whose script is 31 times the demo's (the most of 9,999 records) (goal: no growth); and with a frame
//     drawn after every key, the whole browser's CPU (every process) against the
//     native window under Xvfb drawing a frame at every key (goal: at most 0.5x),
//     beside the browser's own floor: a bare canvas page that changes one cell a
//     frame, as many frames, and nothing else.
//   The page's main thread is also measured with the ASYNCIFY engine (the page as a
//   browser without promise integration runs it), for comparison.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { buildDir, launch, ownEnvironment, playerDir, serve, sourceDir, withoutPromiseIntegration } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const kRuns = Number(process.env.BENCH_RUNS || 3);
const kScriptRecordLength = 19;
// The large course: the demo's script as many times over as a script's 9,999 records allow (31).
const kMostRecords = 9999;
// The page's own key mapping (a module of the page, not of this package: imported as text).
const { keyOf } = await import("data:text/javascript," +
  encodeURIComponent(readFileSync(path.join(playerDir, "keys.js"), "utf8")));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

function demoKeys(output) {
  const folder = path.join(sourceDir, "tests", "demo", output);
  return readdirSync(folder).filter((n) => /^\d+\.keys$/.test(n)).map((n) => parseInt(n, 10)).sort((a, b) => a - b)
    .map((n) => readFileSync(path.join(folder, `${n}.keys`), "utf8")).join("");
}

// A key of the script as the keydown a keyboard gives: its key and its code.
function keydownOf(name) {
  if (name === " ") return { key: " ", code: "Space" };
  if (name.length > 1) return { key: name, code: name };
  if (/^[a-z]$/i.test(name)) return { key: name, code: "Key" + name.toUpperCase() };
  if (/^[0-9]$/.test(name)) return { key: name, code: "Digit" + name };
  return { key: name, code: "" };
}

// The key codes the page gives the engine for these keydowns (keys.js's own mapping;
// Tab moves the focus and reaches no course), for the native run.
function engineCodes(keydowns) {
  return keydowns.filter((k) => k.code !== "Tab")
    .map((k) => keyOf({ ...k, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false }, (c) => c))
    .filter((code) => code !== null);
}

// The canvas draws and keydowns, timed on the page's clock.
function instrument() {
  window.benchTimes = { draws: [], keys: [] };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const result = put.apply(this, args);
    window.benchTimes.draws.push(performance.now());
    return result;
  };
  window.addEventListener("keydown", (event) => window.benchTimes.keys.push(event.timeStamp), true);
}

// Types the walkthrough inside the page: each keydown dispatched on the page's text
// field for the course (where the learner's keys go), then
// the wait for the course's next key wait (and a drawn frame, with `perFrame`).
// Gives each key's time to the canvas update that followed it.
async function typeInPage(keydowns, perFrame) {
  const field = document.getElementById("typing");
  const latencies = [];
  for (const k of keydowns) {
    field.dispatchEvent(new KeyboardEvent("keydown", { ...k, bubbles: true, cancelable: true }));
    await window.salescourse.idle();
    if (perFrame) await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const t = window.benchTimes;
    const key = t.keys[t.keys.length - 1];
    const drawn = t.draws.find((d) => d >= key);
    t.draws.length = 0;
    if (drawn !== undefined) latencies.push(drawn - key);
  }
  return latencies;
}

async function open(browser, url, asyncify = false) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(instrument);
  if (asyncify) await page.evaluateOnNewDocument(withoutPromiseIntegration);
  await page.goto(url);
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
  return { page, context };
}

// The CPU seconds (user and system, in the kernel's ticks) of a process and all its descendants.
function treeCpuSeconds(root) {
  const stats = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      stats.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  let ticks = 0;
  const ours = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, s] of stats) if (!ours.has(pid) && ours.has(s.parent)) { ours.add(pid); grew = true; }
  }
  for (const pid of ours) ticks += stats.get(pid)?.ticks || 0;
  return ticks / Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
}

async function playInBrowser(browser, url, keydowns, perFrame, asyncify = false) {
  const { page, context } = await open(browser, url, asyncify);
  const session = await page.createCDPSession();
  await session.send("Performance.enable");
  const task = async () => (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const startTask = await task();
  const startTree = treeCpuSeconds(browser.process().pid);
  const startWall = Date.now();
  const latencies = await page.evaluate(typeInPage, keydowns, perFrame);
  const wall = (Date.now() - startWall) / 1000;
  const tree = treeCpuSeconds(browser.process().pid) - startTree;
  const mainThread = (await task()) - startTask;
  const ended = await page.evaluate(() => window.salescourse.snapshot().ended);
  await context.close();
  if (ended !== "course-ended") throw new Error(`the walkthrough in the page did not end the course: ${ended}`);
  return { mainThread, tree, wall, latencies };
}

// The browser's floor for a frame per key: a page of nothing but a canvas of the
// player's size, shown as large, one 8x16 cell of it changed a frame, `frames` times,
// each after the last one's frame as the walkthrough waits: the whole browser's CPU.
async function bareCanvasFrames(browser, frames, shown) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setContent('<body style="margin:0;background:#000"><canvas id="c" width="640" height="400" ' +
    `style="width:${shown.width}px;height:${shown.height}px;image-rendering:pixelated"></canvas></body>`);
  const start = treeCpuSeconds(browser.process().pid);
  await page.evaluate(async (n) => {
    const context2d = document.getElementById("c").getContext("2d", { alpha: false });
    const cell = new ImageData(8, 16);
    for (let i = 0; i < n; ++i) {
      cell.data.fill(i & 255);
      context2d.putImageData(cell, (i % 80) * 8, (Math.floor(i / 80) % 25) * 16);
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    }
  }, frames);
  const cpu = treeCpuSeconds(browser.process().pid) - start;
  await context.close();
  return cpu;
}

// The web player's C++ built natively, playing `codes`: its own CPU from getrusage.
function playNatively(course, codes, work) {
  const keysFile = path.join(work, "codes");
  writeFileSync(keysFile, codes.join("\n") + "\n");
  const state = mkdtempSync(path.join(work, "state-"));
  const run = spawnSync(path.join(buildDir, "salescourse_web_native"), [course, state], {
    env: { ...ownEnvironment(work), SALESCOURSE_PAGE_KEYS: keysFile }, encoding: "utf8", stdio: ["ignore", "ignore", "pipe"],
  });
  const result = run.stderr || "";
  if (run.status !== 0) throw new Error("salescourse_web_native: " + result);
  rmSync(state, { recursive: true, force: true });
  const m = /cpu-seconds ([\d.]+) ([\d.]+) keys (\d+) of (\d+)/.exec(result);
  if (!m) throw new Error("salescourse_web_native printed no CPU: " + result);
  return Number(m[1]) + Number(m[2]);
}

// An X server of the bench's own for the window (no GPU, as on a remote desktop); null without Xvfb.
async function startXvfb() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const display = await new Promise((resolve) => {
    let text = "";
    server.on("error", () => resolve(null));
    server.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
  });
  return display ? { display, pid: server.pid, stop: () => server.kill() } : null;
}

// The window playing the walkthrough, a frame drawn at every key (bench/web_native/
// window_per_key.cpp): the process's CPU from getrusage, and the X server's.
function playInWindow(xvfb, work) {
  const program = path.join(buildDir, "salescourse_window_per_key");
  if (!xvfb || !existsSync(program)) return null;
  const state = mkdtempSync(path.join(work, "window-state-"));
  const serverBefore = treeCpuSeconds(xvfb.pid);
  const run = spawnSync(program, [path.join(buildDir, "courses", "demo"), state, path.join(work, "walkthrough.keys")], {
    env: { ...ownEnvironment(work), DISPLAY: xvfb.display, SDL_VIDEODRIVER: "x11", SDL_AUDIODRIVER: "dummy" },
    encoding: "utf8", stdio: ["ignore", "pipe", "pipe"],
  });
  const serverCpu = treeCpuSeconds(xvfb.pid) - serverBefore;
  rmSync(state, { recursive: true, force: true });
  const m = /cpu-seconds ([\d.]+) ([\d.]+)/.exec(run.stdout || "");
  if (run.status !== 0 || !m) throw new Error("salescourse_window_per_key: " + run.stderr);
  return Number(m[1]) + Number(m[2]) + serverCpu;
}

// The demo course with its script many times over (the copies after the course's end,
// never reached): the walkthrough plays the same, the script holds 31 times the records.
function largeScript() {
  const script = readFileSync(path.join(buildDir, "courses", "demo", "LESSON.SCR"));
  if (script.length % kScriptRecordLength !== 0) throw new Error("LESSON.SCR is not of whole records");
  const copies = Math.floor(kMostRecords / (script.length / kScriptRecordLength));
  return Buffer.concat(Array(copies).fill(script));
}

async function main() {
  const work = mkdtempSync(path.join(tmpdir(), "salescourse-web-bench-"));
  const server = await serve(playerDir);
  const bigScript = largeScript();
  const demoScriptBytes = readFileSync(path.join(buildDir, "courses", "demo", "LESSON.SCR")).length;
  const bigServer = await serve(playerDir, { "/course/LESSON.SCR": bigScript });
  const bigCourse = path.join(work, "large-course");
  mkdirSync(bigCourse);
  for (const f of readdirSync(path.join(buildDir, "courses", "demo"))) copyFileSync(path.join(buildDir, "courses", "demo", f), path.join(bigCourse, f));
  writeFileSync(path.join(bigCourse, "LESSON.SCR"), bigScript);
  writeFileSync(path.join(work, "walkthrough.keys"), demoKeys("screen"));
  const browser = await launch();
  const xvfb = await startXvfb();
  try {
    const engineFiles = (name) => Buffer.concat([`${name}.wasm`, `${name}.js`].map((f) => readFileSync(path.join(playerDir, f))));
    const engine = engineFiles("salescourse-jspi");
    const asyncifyEngine = engineFiles("salescourse");
    const pageFiles = readdirSync(playerDir).filter((f) => /\.(html|css|js)$/.test(f) && !f.startsWith("salescourse"))
      .map((f) => readFileSync(path.join(playerDir, f)));
    const engineGzip = gzipSync(engine, { level: 9 }).length;
    const asyncifyGzip = gzipSync(asyncifyEngine, { level: 9 }).length;
    const pageGzip = gzipSync(Buffer.concat(pageFiles), { level: 9 }).length;

    const firstScreens = [];
    let shown = null;  // the screen's size on the page, CSS px
    for (let i = 0; i < kRuns; ++i) {
      const { page, context } = await open(browser, server.url);
      firstScreens.push(await page.evaluate(() => window.benchTimes.draws[0]));
      shown = await page.evaluate(() => {
        const box = document.getElementById("screen").getBoundingClientRect();
        return { width: Math.round(box.width), height: Math.round(box.height) };
      });
      await context.close();
    }

    const keydowns = parseKeyScript(demoKeys("screen")).filter((item) => item.key).map((item) => keydownOf(item.key));
    const codes = engineCodes(keydowns);
    const demoCourse = path.join(buildDir, "courses", "demo");
    const runs = { page: [], pageLarge: [], pageAsyncify: [], native: [], nativeLarge: [], framePage: [], frameTree: [],
      window: [], bare: [] };
    let latencies = [];
    let wall = 0;
    for (let i = 0; i < kRuns; ++i) {
      const demo = await playInBrowser(browser, server.url, keydowns, false);
      runs.page.push(demo.mainThread);
      if (i === 0) { latencies = demo.latencies; wall = demo.wall; }
      runs.pageLarge.push((await playInBrowser(browser, bigServer.url, keydowns, false)).mainThread);
      runs.pageAsyncify.push((await playInBrowser(browser, server.url, keydowns, false, true)).mainThread);
      runs.native.push(playNatively(demoCourse, codes, work));
      runs.nativeLarge.push(playNatively(bigCourse, codes, work));
      const framed = await playInBrowser(browser, server.url, keydowns, true);
      runs.framePage.push(framed.mainThread);
      runs.frameTree.push(framed.tree);
      const window = playInWindow(xvfb, work);
      if (window !== null) runs.window.push(window);
      runs.bare.push(await bareCanvasFrames(browser, keydowns.length, shown));
    }

    const m = Object.fromEntries(Object.entries(runs).map(([k, v]) => [k, v.length ? median(v) : NaN]));
    const s = (v) => v.toFixed(3) + " s";
    const ms = (v) => v.toFixed(2) + " ms";
    console.log(`runs: ${kRuns}, medians; ${keydowns.length} keys, dispatched in the page`);
    console.log(`size: salescourse-jspi.wasm + .js ${engine.length} bytes, gzipped ${engineGzip} (goal 1048576: ${(engineGzip / 1048576).toFixed(2)}); ` +
      `salescourse.wasm + .js (ASYNCIFY) ${asyncifyEngine.length} bytes, gzipped ${asyncifyGzip} (${(asyncifyGzip / 1048576).toFixed(2)}); the page's own HTML/CSS/JS gzipped ${pageGzip}`);
    console.log(`first screen: ${ms(median(firstScreens))} after navigation (goal 1000 ms: ${(median(firstScreens) / 1000).toFixed(2)})`);
    console.log(`key to frame: median ${ms(median(latencies))}, 90th percentile ${ms(percentile(latencies, 0.9))}, over ${latencies.length} keys that changed the screen (goal 16.7 ms: ${(median(latencies) / 16.7).toFixed(2)})`);
    console.log("CPU of the walkthrough          page's main thread   native web frontend   ratio (goal 2.5)");
    console.log(`  ${"the demo".padEnd(30)}${s(m.page).padEnd(21)}${s(m.native).padEnd(22)}${(m.page / m.native).toFixed(2)}`);
    console.log(`  ${`its script x${bigScript.length / demoScriptBytes} (${bigScript.length / kScriptRecordLength} records)`.padEnd(30)}${s(m.pageLarge).padEnd(21)}${s(m.nativeLarge).padEnd(22)}${(m.pageLarge / m.nativeLarge).toFixed(2)}`);
    console.log(`  ${"the demo, the ASYNCIFY engine".padEnd(30)}${s(m.pageAsyncify).padEnd(21)}${s(m.native).padEnd(22)}${(m.pageAsyncify / m.native).toFixed(2)}`);
    console.log(`  growth with the course's size: the page ${(m.pageLarge / m.page).toFixed(2)}x, native ${(m.nativeLarge / m.native).toFixed(2)}x (goal 1)`);
    const windowText = Number.isNaN(m.window) ? "not measured (no salescourse_window_per_key, or no Xvfb)"
      : `${s(m.window)}: ratio ${(m.frameTree / m.window).toFixed(2)} (goal 0.5)`;
    console.log(`a frame per key: the whole browser ${s(m.frameTree)} (its main thread ${s(m.framePage)}), the native window and its Xvfb ${windowText}`);
    const floorRatio = Number.isNaN(m.window) ? "" : `: ${(m.bare / m.window).toFixed(2)} of the window's`;
    console.log(`  the browser's floor, a bare ${shown.width}x${shown.height} canvas changing one cell a frame, ${keydowns.length} frames: ${s(m.bare)}${floorRatio}`);
    console.log(`wall of the walkthrough in the page: ${wall.toFixed(2)} s (its pauses are real time)`);
  } finally {
    await browser.close();
    xvfb?.stop();
    await server.close();
    await bigServer.close();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
