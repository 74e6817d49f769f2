// The web player's figures (docs/performance.md), beside the native headless run of
// the same keys: `make web-bench`. Not a test: it prints what it measured.
//   size: salescourse.wasm + salescourse.js gzipped (goal: at most 1 MB)
//   first screen: navigation start to the first screen drawn (goal: at most 1 s)
//   key to frame: a keydown to the screen it changes drawn on the canvas, median
//     over the walkthrough (goal: at most one animation frame, 16.7 ms)
//   CPU: the player's own work over the whole walkthrough (the engine's wasm and
//     the page's JS, and the browser calls they make, from Chromium's sampling
//     profiler) over the native headless run's CPU (goal: at most 3x); beside it
//     the page's whole main-thread work (TaskDuration), which also holds the
//     browser's handling of every key event and of the bench's own calls
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { buildDir, launch, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const kRuns = Number(process.env.BENCH_RUNS || 5);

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

async function open(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url);
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
  return { page, context };
}

// The player's own seconds in a CPU profile: samples in its scripts (the site's
// URLs and the wasm), and in the browser functions they call.
function playerSeconds(profile, origin) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const ours = new Map();
  const isOurs = (id) => {
    if (ours.has(id)) return ours.get(id);
    const { url, functionName } = byId.get(id).callFrame;
    let result;
    if (url.startsWith(origin) || url.startsWith("wasm://")) result = true;
    else if (url === "" && !functionName.startsWith("(") && parent.has(id)) result = isOurs(parent.get(id));
    else result = false;
    ours.set(id, result);
    return result;
  };
  let micros = 0;
  profile.samples.forEach((id, i) => { if (isOurs(id)) micros += profile.timeDeltas[i]; });
  return micros / 1e6;
}

function nativeCpuSeconds(keys, work) {
  const keysFile = path.join(work, "keys");
  writeFileSync(keysFile, keys);
  const script = `"$0" play "$1" --frontend headless --restart --state-dir "$2" --keys-file "$3" >/dev/null; times`;
  const out = execFileSync("/bin/sh", ["-c", script, path.join(buildDir, "salescourse"),
    path.join(buildDir, "courses", "demo"), path.join(work, "state"), keysFile], { encoding: "utf8" });
  // The second line of `times`: the children's user and system time, as 0m0.010s.
  const seconds = out.trim().split("\n")[1].trim().split(/\s+/).map((t) => {
    const [, m, s] = /(\d+)m([\d.]+)s/.exec(t);
    return Number(m) * 60 + Number(s);
  });
  return seconds[0] + seconds[1];
}

async function main() {
  const work = mkdtempSync(path.join(tmpdir(), "salescourse-web-bench-"));
  const server = await serve(playerDir);
  const browser = await launch();
  try {
    const engine = Buffer.concat(["salescourse.wasm", "salescourse.js"].map((f) => readFileSync(path.join(playerDir, f))));
    const page = readdirSync(playerDir).filter((f) => /\.(html|css|js)$/.test(f) && f !== "salescourse.js")
      .map((f) => readFileSync(path.join(playerDir, f)));
    const engineGzip = gzipSync(engine, { level: 9 }).length;
    const pageGzip = gzipSync(Buffer.concat(page), { level: 9 }).length;

    const firstScreens = [];
    for (let i = 0; i < kRuns; ++i) {
      const { page: p, context } = await open(browser, server.url);
      firstScreens.push(await p.evaluate(() => window.benchTimes.draws[0]));
      await context.close();
    }

    const keys = parseKeyScript(demoKeys("screen")).filter((item) => item.key);
    const latencies = [];
    const cpu = [];
    const own = [];
    const wall = [];
    for (let i = 0; i < kRuns; ++i) {
      const { page: p, context } = await open(browser, server.url);
      const session = await p.createCDPSession();
      await session.send("Performance.enable");
      await session.send("Profiler.enable");
      await session.send("Profiler.setSamplingInterval", { interval: 100 });
      await session.send("Profiler.start");
      const task = async () => (await session.send("Performance.getMetrics")).metrics
        .find((m) => m.name === "TaskDuration").value;
      const startTask = await task();
      const startWall = Date.now();
      for (const item of keys) {
        await p.keyboard.press(item.key);
        await p.evaluate(() => window.salescourse.idle());
        const latency = await p.evaluate(() => {
          const t = window.benchTimes;
          const key = t.keys[t.keys.length - 1];
          const drawn = t.draws.find((d) => d >= key);
          t.draws.length = 0;
          return drawn === undefined ? null : drawn - key;
        });
        if (latency !== null && i === 0) latencies.push(latency);
      }
      cpu.push((await task()) - startTask);
      own.push(playerSeconds((await session.send("Profiler.stop")).profile, server.url.replace(/\/$/, "")));
      wall.push((Date.now() - startWall) / 1000);
      await context.close();
    }
    const native = [];
    for (let i = 0; i < kRuns; ++i) native.push(nativeCpuSeconds(demoKeys("screen"), work));

    const ms = (v) => v.toFixed(1) + " ms";
    console.log(`runs: ${kRuns}, medians`);
    console.log(`size: salescourse.wasm + .js ${engine.length} bytes, gzipped ${engineGzip} (goal 1048576: ${(engineGzip / 1048576).toFixed(2)}); the page's own HTML/CSS/JS gzipped ${pageGzip}`);
    console.log(`first screen: ${ms(median(firstScreens))} after navigation (goal 1000 ms: ${(median(firstScreens) / 1000).toFixed(2)})`);
    console.log(`key to frame: median ${ms(median(latencies))}, 90th percentile ${ms(percentile(latencies, 0.9))}, over ${latencies.length} keys that changed the screen (goal 16.7 ms: ${(median(latencies) / 16.7).toFixed(2)})`);
    console.log(`CPU of the walkthrough: the player ${median(own).toFixed(3)} s, native headless ${median(native).toFixed(3)} s: ratio ${(median(own) / median(native)).toFixed(1)} (goal 3); the page's whole main thread ${median(cpu).toFixed(3)} s (wall ${median(wall).toFixed(2)} s, its pauses real)`);
  } finally {
    await browser.close();
    await server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
