// The demo walkthrough in the browser: the keys of tests/demo, read now (the demo
// and its keys change), typed as real key events into the player's page, and at
// every {snap:NAME} the canvas pixels and snapshot() compared with what the native
// headless run of the same keys wrote. Also: a reload resumes at the bookmark with
// the learner's results, and printed sheets are the bytes a file: printer writes.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import { buildDir, launch, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const kPrintLearner = "outputMode = 2\n";
let server, browser, work;

before(async () => {
  server = await serve(playerDir, { "/print.toml": kPrintLearner });
  browser = await launch();
  work = mkdtempSync(path.join(tmpdir(), "salescourse-web-"));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The lessons' keys of tests/demo/OUTPUT, in lesson order.
function demoKeys(output, from = 0, to = Infinity) {
  const folder = path.join(sourceDir, "tests", "demo", output);
  return readdirSync(folder).filter((n) => /^\d+\.keys$/.test(n)).map((n) => parseInt(n, 10))
    .sort((a, b) => a - b).filter((n) => n >= from && n < to)
    .map((n) => readFileSync(path.join(folder, `${n}.keys`), "utf8")).join("");
}

let runs = 0;
// The native headless run of `keys`; returns its folders and files.
function nativeRun(keys, { stateDir, learner, printer } = {}) {
  const dir = path.join(work, `run-${++runs}`);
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
  execFileSync(path.join(buildDir, "salescourse"), args, { stdio: ["ignore", "ignore", "inherit"] });
  return { snaps: path.join(dir, "snaps"), end: path.join(dir, "end") };
}

async function openPlayer(query = "", beforeLoad = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(server.url + query);
  await waitForCourse(page);
  return { page, context, errors };
}

async function waitForCourse(page) {
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
}

// The canvas's backing store, RGBA.
async function canvasPixels(page) {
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
async function assertSameScreen(page, file, label) {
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

// The first sheet's Download is its text in UTF-8: each character the glyph of its
// byte, line ends and form feeds as they are.
async function assertDownloadIsTheSheet(page, bytes) {
  const text = await page.evaluate(async () => {
    let saved = null;
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => { saved = blob; return create(blob); };
    document.querySelector("#sheet-list button:nth-of-type(2)").click();
    URL.createObjectURL = create;
    return saved && saved.type.includes("utf-8") ? await saved.text() : null;
  });
  assert.ok(text !== null, "Download gives a UTF-8 text");
  const back = await page.evaluate((t) => [...t].map((c) => {
    const code = c.codePointAt(0);
    return code === 13 || code === 10 || code === 12 ? code : window.Module._sc_web_byte_of(code);
  }), text);
  assert.deepEqual(back, bytes, "the downloaded text is the sheet's bytes as their glyphs");
  assert.ok([...text].some((c) => c.codePointAt(0) > 127) || bytes.every((b) => b < 128));
}

// Types the script as a learner would: each key when the course waits with none
// waiting (as the headless run types it), and compares each snapshot on the way.
async function typeScript(page, script, snaps) {
  let compared = 0;
  for (const item of parseKeyScript(script)) {
    await page.evaluate(() => window.salescourse.idle());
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

for (const output of ["screen", "print"]) {
  test(`the ${output} walkthrough shows every snapshot's pixels and state`, async () => {
    const keys = demoKeys(output);
    const learner = output === "print" ? kPrintLearner : undefined;
    const printed = path.join(work, `printed-${output}.txt`);
    const native = nativeRun(keys, { learner, printer: learner ? `file:${printed}` : undefined });
    const { page, context, errors } = await openPlayer(learner ? "?learner=print.toml" : "");
    try {
      const compared = await typeScript(page, keys, native.snaps);
      assert.ok(compared > 0, "the walkthrough has snapshots");
      await assertSameScreen(page, native.end, "the last screen");
      if (learner) {
        const sheets = await page.evaluate(() => window.salescourse.sheets());
        assert.ok(sheets.length > 0, "the print walkthrough prints");
        assert.ok(Buffer.from(sheets.flat()).equals(readFileSync(printed)), "the sheets are the file: printer's bytes");
        assert.equal(await page.$$eval("#sheet-list > li", (items) => items.length), sheets.length);
        await assertDownloadIsTheSheet(page, sheets[0]);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("a reload mid-course resumes at the bookmark with the learner's results", async () => {
  const lessons = 3;
  const stateDir = path.join(work, "resumed-state");
  const first = nativeRun(demoKeys("screen", 0, lessons), { stateDir });
  const resumed = nativeRun("", { stateDir });
  const { page, context, errors } = await openPlayer();
  try {
    await typeScript(page, demoKeys("screen", 0, lessons), first.snaps);
    await page.reload();
    await waitForCourse(page);
    await assertSameScreen(page, resumed.end, "the screen after the reload");
    const { state } = await page.evaluate(() => window.salescourse.snapshot());
    assert.ok(state.chartObjectives.some((line) => line.trim() !== ""), "the chart's entries came back");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a save the browser refuses stops the course and tells the learner", async () => {
  // The browser's storage is full: every write to IndexedDB fails.
  const { page, context } = await openPlayer("", () => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("the quota is used up", "QuotaExceededError");
    };
  });
  try {
    const status = await page.$eval("#status", (line) => [line.getAttribute("role"), line.textContent]);
    assert.equal(status[0], "alert");
    assert.match(status[1], /could not be saved in this browser \(the browser's storage is full\)/);
    const before = await page.evaluate(() => window.salescourse.snapshot());
    await page.keyboard.press(" ");
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
    assert.deepEqual(await page.evaluate(() => window.salescourse.snapshot()), before, "the course goes no further");
  } finally {
    await context.close();
  }
});

test("a second page of the same course waits for the first to close", async () => {
  const { page, context } = await openPlayer();
  try {
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => document.getElementById("status").getAttribute("role") === "alert");
    assert.match(await second.$eval("#status", (line) => line.textContent), /open in another tab/);
    assert.equal(await second.evaluate(() => Boolean(window.Module.calledRun)), false, "the second page waits");
    await page.close();
    await waitForCourse(second);
    assert.equal((await second.evaluate(() => window.salescourse.snapshot())).program, "driver");
  } finally {
    await context.close();
  }
});

test("a course that cannot start says why under the screen", async () => {
  const broken = await serve(playerDir, { "/course/course.toml": "scriptFile = [\n" });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(broken.url);
    await page.waitForFunction(() => document.getElementById("status").getAttribute("role") === "alert");
    assert.match(await page.$eval("#status", (line) => line.textContent), /The course stopped: .*course\.toml/);
    await page.evaluate(() => window.salescourse.idle());  // the course waits for no key
  } finally {
    await context.close();
    await broken.close();
  }
});

test("the screen is shown 4:3 at the largest size that fits, without smoothing", async () => {
  const { page, context } = await openPlayer();
  try {
    for (const [width, height] of [[1200, 700], [500, 900]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction(() => true);
      const shown = await page.$eval("#screen", (c) => {
        const box = c.getBoundingClientRect();
        return { w: box.width, h: box.height, rendering: getComputedStyle(c).imageRendering };
      });
      assert.ok(Math.abs(shown.w * 3 - shown.h * 4) <= 4, `4:3 at ${width}x${height}: ${shown.w}x${shown.h}`);
      assert.ok(shown.w <= width && shown.h <= height, `fits ${width}x${height}`);
      assert.ok(shown.w >= width - 80 || shown.h >= height - 120, `fills ${width}x${height}: ${shown.w}x${shown.h}`);
      assert.equal(shown.rendering, "pixelated");
    }
  } finally {
    await context.close();
  }
});
