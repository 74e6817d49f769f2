// What the tests of the player's page share: the demo's keys, the native headless
// run of them, the page opened in its own browser context, and the comparison of
// the canvas and snapshot() with what the native run saved.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import { buildDir, launch, ownEnvironment, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

// The test file's server, browser and work folder, set by usePlayerSite().
export const env = { server: null, browser: null, work: null };

// A test file's site, browser and work folder (`name` in the folder's name; `extra`
// files served by their URL path), made before its tests and removed after them.
export function usePlayerSite(name, extra = {}) {
  before(async () => {
    env.server = await serve(playerDir, extra);
    env.browser = await launch();
    env.work = mkdtempSync(path.join(tmpdir(), `salescourse-web-${name}`));
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
    if (env.work) rmSync(env.work, { recursive: true, force: true });
  });
}

// The lessons' keys of tests/demo/OUTPUT, in lesson order.
export function demoKeys(output, from = 0, to = Infinity) {
  const folder = path.join(sourceDir, "tests", "demo", output);
  return readdirSync(folder).filter((n) => /^\d+\.keys$/.test(n)).map((n) => parseInt(n, 10))
    .sort((a, b) => a - b).filter((n) => n >= from && n < to)
    .map((n) => readFileSync(path.join(folder, `${n}.keys`), "utf8")).join("");
}

let runs = 0;
// The native headless run of `keys`; returns its folders and files.
export function nativeRun(keys, { stateDir, learner, printer } = {}) {
  const dir = path.join(env.work, `run-${++runs}`);
  const keysFile = path.join(dir, "keys");
  execFileSync("mkdir", ["-p", dir]);
  writeFileSync(keysFile, keys);
  const args = ["play", path.join(buildDir, "courses", "demo"), "--frontend", "headless", "--keys-file", keysFile,
    "--snap-dir", path.join(dir, "snaps"), "--state-dir", stateDir || path.join(dir, "state"),
    "--screen-out", path.join(dir, "end.json"), "--png-out", path.join(dir, "end.png")];
  if (learner) {
    writeFileSync(path.join(dir, "learner.toml"), learner);
    args.push("--learner", path.join(dir, "learner.toml"));
  }
  if (printer) args.push("--printer", printer);
  execFileSync(path.join(buildDir, "salescourse"), args,
    { stdio: ["ignore", "ignore", "inherit"], env: ownEnvironment(dir) });
  return { snaps: path.join(dir, "snaps"), end: path.join(dir, "end") };
}

export async function openPlayer(query = "", beforeLoad = null) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(env.server.url + query);
  await waitForCourse(page);
  return { page, context, errors };
}

export async function waitForCourse(page) {
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
}

// The canvas's backing store, RGBA.
export async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < rgba.length; i += 0x8000) binary += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(binary) };
  });
  return { width, height, data: Buffer.from(data, "base64") };
}

// The page shows what the native run saved as NAME.png and NAME.json.
export async function assertSameScreen(page, file, label) {
  const png = PNG.sync.read(readFileSync(file + ".png"));
  const shown = await canvasPixels(page);
  assert.deepEqual([shown.width, shown.height], [png.width, png.height], `${label}: the canvas size`);
  if (!shown.data.equals(png.data)) {
    const at = shown.data.findIndex((b, i) => b !== png.data[i]) >> 2;
    assert.fail(`${label}: the canvas differs from the PNG first at x=${at % png.width}, y=${Math.floor(at / png.width)}`);
  }
  const expected = JSON.parse(readFileSync(file + ".json", "utf8"));
  const snapshot = await page.evaluate(() => window.salescourse.snapshot());
  assert.deepEqual(snapshot, expected, `${label}: snapshot() differs from the headless snapshot`);
}

// Types the script as a learner would: each key when the course waits with none
// waiting (as the headless run types it), and compares each snapshot on the way
// (`snaps` null: none).
export async function typeScript(page, script, snaps) {
  let compared = 0;
  for (const item of parseKeyScript(script)) {
    await page.evaluate(() => window.salescourse.idle());
    if (item.snap && !snaps) continue;
    if (item.snap) {
      await assertSameScreen(page, path.join(snaps, item.snap), `{snap:${item.snap}}`);
      ++compared;
    } else {
      await page.keyboard.press(item.key);
    }
  }
  await page.evaluate(() => window.salescourse.idle());
  return compared;
}

