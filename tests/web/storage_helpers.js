// What the tests of the learner's storage in the browser share: the player served
// at several site paths of one origin, the demo's lesson keys, the native run that
// says where a learner resumes, and typing keys until the course waits or stops.
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { buildDir, ownEnvironment, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css",
  ".wasm": "application/wasm", ".json": "application/json", ".toml": "text/plain; charset=utf-8",
};

// Serves the player folder `root` at each of the site paths `sites` ("/sales-1/").
// `files[site][name]` (a string, or null for no such file) stands in for the
// site's file of that name ("/course/files.json"); a test may change it between
// page loads. Any other path is a blank page: a site of no course.
export async function serveSites(root, sites, files = {}) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const site = sites.filter((s) => name.startsWith(s)).sort((a, b) => b.length - a.length)[0];
    let body = "<!doctype html><title>no course</title>";
    if (site !== undefined) {
      const rest = "/" + (name.slice(site.length) || "index.html");
      const own = files[site] || {};
      const file = path.join(root, path.normalize(rest));
      if (rest in own) body = own[rest];
      else if (file.startsWith(root + path.sep) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
        body = readFileSync(file);
      } else body = null;
    }
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": kTypes[path.extname(name)] || "text/html; charset=utf-8" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

// The demo's lesson keys of tests/demo/screen, lessons `from` to `to` - 1 (0 is the opening).
export function demoKeys(from, to) {
  const folder = path.join(sourceDir, "tests", "demo", "screen");
  return readdirSync(folder).filter((n) => /^\d+\.keys$/.test(n)).map((n) => parseInt(n, 10))
    .sort((a, b) => a - b).filter((n) => n >= from && n < to)
    .map((n) => readFileSync(path.join(folder, `${n}.keys`), "utf8")).join("");
}

// The native headless run of `keys` with the state folder `stateDir`: its last snapshot (the headless JSON).
export function nativeSnapshot(keys, stateDir, work) {
  mkdirSync(work, { recursive: true });
  const keysFile = path.join(work, "keys");
  writeFileSync(keysFile, keys);
  execFileSync(path.join(buildDir, "salescourse"), ["play", path.join(buildDir, "courses", "demo"),
    "--frontend", "headless", "--keys-file", keysFile, "--state-dir", stateDir,
    "--screen-out", path.join(work, "end.json")], { stdio: ["ignore", "ignore", "inherit"], env: ownEnvironment(work) });
  return JSON.parse(readFileSync(path.join(work, "end.json"), "utf8"));
}

// Opens the course at `url` in a new page of `context` and waits for its first key wait.
export async function openCourse(context, url, beforeLoad = null) {
  const page = await context.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
  return { page, errors };
}

// The line under the screen: [role, text].
export function statusLine(page) {
  return page.$eval("#status", (line) => [line.getAttribute("role"), line.textContent]);
}

// Waits until the course waits for a key or stops. A course that does neither for
// 45 seconds (three times the page's save time-out) hangs, and the test fails.
async function settle(page) {
  const settled = await page.evaluate(() => Promise.race([window.salescourse.idle().then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 45_000))]));
  if (!settled) throw new Error("the course hangs: in 45 seconds it neither waited for a key nor stopped");
}

function stopped(page) {
  return page.evaluate(() => document.getElementById("status").getAttribute("role") === "alert");
}

// Types the keys as a learner would, each when the course waits with none waiting;
// stops early when the course stops. Whether it stopped, and the snapshot of the
// moment before the last key it typed.
export async function typeKeys(page, keys) {
  let beforeLastKey = null;
  for (const item of parseKeyScript(keys)) {
    if (item.snap) continue;
    await settle(page);
    if (await stopped(page)) return { stopped: true, beforeLastKey };
    beforeLastKey = await page.evaluate(() => window.salescourse.snapshot());
    await page.keyboard.press(item.key);
  }
  await settle(page);
  return { stopped: await stopped(page), beforeLastKey };
}
