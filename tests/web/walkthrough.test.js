// The demo walkthrough in the browser: the keys of tests/demo, read now (the demo
// and its keys change), typed as real key events into the player's page, and at
// every {snap:NAME} the canvas pixels and snapshot() compared with what the native
// headless run of the same keys wrote. Also: a reload resumes at the bookmark with
// the learner's results, and printed sheets are the bytes a file: printer writes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { playerDir, serve, withoutPromiseIntegration } from "./harness.js";
import {
  assertSameScreen, demoKeys, env, nativeRun, openPlayer, typeScript, usePlayerSite, waitForCourse,
} from "./course_page.js";

const kPrintLearner = "outputMode = 2\n";

usePlayerSite("", { "/print.toml": kPrintLearner });

// What the Download button of sheet `number` (from 1) of the panel gives: the
// file's type and bytes, caught as the page makes its link.
async function downloadOf(page, number) {
  const { type, bytes } = await page.evaluate(async (n) => {
    let saved = null;
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => { saved = blob; return create(blob); };
    try {
      document.querySelector(`#sheet-list > li:nth-child(${n}) button:nth-of-type(2)`).click();
    } finally {
      URL.createObjectURL = create;
    }
    return saved && { type: saved.type, bytes: Array.from(new Uint8Array(await saved.arrayBuffer())) };
  }, number);
  assert.match(type, /^text\/plain;\s*charset=utf-8$/i, `sheet ${number}'s Download is UTF-8 text`);
  return Buffer.from(bytes);
}

// Each sheet's Download is its text in UTF-8: each byte the glyph of code page 437
// the screen shows for it, but CR, LF and the form feeds between pages kept as
// the bytes a file: printer writes.
async function assertDownloadsAreTheSheets(page, sheets) {
  const glyphs = await page.evaluate(() => Array.from({ length: 256 }, (_, b) => window.Module._sc_web_unicode_of(b)));
  for (const [i, sheet] of sheets.entries()) {
    const expected = Buffer.concat(sheet.map((b) => (b === 13 || b === 10 || b === 12 ? Buffer.from([b]) :
      Buffer.from(String.fromCodePoint(glyphs[b]), "utf8"))));
    const got = await downloadOf(page, i + 1);
    const feeds = (bytes) => bytes.filter((b) => b === 12).length;
    assert.equal(feeds(got), feeds(Buffer.from(sheet)), `sheet ${i + 1}'s Download keeps its form feeds as bytes`);
    if (!got.equals(expected)) {
      const at = got.findIndex((b, n) => b !== expected[n]);
      assert.fail(`sheet ${i + 1}'s Download differs from its bytes as UTF-8 glyphs first at byte ${at}: ` +
        `${got.subarray(at, at + 6).toString("hex")} for ${expected.subarray(at, at + 6).toString("hex")}`);
    }
  }
}

// Which of the engine's two builds the page loaded (page/engine.js).
async function engineLoaded(page) {
  return page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name.split("/").pop())
    .filter((name) => name.endsWith(".wasm")));
}

// A browser with promise integration but without the WebAssembly exceptions of the
// suspending build: the page loads the ASYNCIFY engine, which plays as well.
test("a browser that cannot validate WebAssembly exceptions gets the ASYNCIFY engine", async () => {
  const keys = demoKeys("screen", 0, 1);
  const native = nativeRun(keys);
  const { page, context, errors } = await openPlayer("", () => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = (bytes) => bytes.byteLength > 64 && validate(bytes);
  });
  try {
    assert.deepEqual(await engineLoaded(page), ["salescourse.wasm"]);
    assert.ok(await typeScript(page, keys, native.snaps) > 0, "the opening has snapshots");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

for (const [output, engine] of [["screen", "salescourse-jspi.wasm"], ["print", "salescourse-jspi.wasm"],
  ["screen", "salescourse.wasm"]]) {
  const asyncify = engine === "salescourse.wasm";
  test(`the ${output} walkthrough shows every snapshot's pixels and state (${engine})`, async () => {
    const keys = demoKeys(output);
    const learner = output === "print" ? kPrintLearner : undefined;
    const printed = path.join(env.work, `printed-${output}.txt`);
    const native = nativeRun(keys, { learner, printer: learner ? `file:${printed}` : undefined });
    const { page, context, errors } = await openPlayer(learner ? "?learner=print.toml" : "",
      asyncify ? withoutPromiseIntegration : null);
    try {
      assert.deepEqual(await engineLoaded(page), [engine]);
      const compared = await typeScript(page, keys, native.snaps);
      assert.ok(compared > 0, "the walkthrough has snapshots");
      await assertSameScreen(page, native.end, "the last screen");
      if (learner) {
        const sheets = await page.evaluate(() => window.salescourse.sheets());
        assert.ok(sheets.length > 0, "the print walkthrough prints");
        assert.ok(Buffer.from(sheets.flat()).equals(readFileSync(printed)), "the sheets are the file: printer's bytes");
        assert.equal(await page.$$eval("#sheet-list > li", (items) => items.length), sheets.length);
        assert.ok(sheets.flat().includes(12), "the sheets have form feeds");
        await assertDownloadsAreTheSheets(page, sheets);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("a sheet's Download keeps its line ends and form feeds as bytes, every other byte its glyph", async () => {
  // A two-page sheet as the engine hands it to the page: a letter, bytes below 32
  // that code page 437 shows as glyphs, a frame's line, CR LF, a form feed.
  const sheet = [0x41, 0x01, 0x0b, 0x1c, 0xb3, 0x0d, 0x0a, 0x0c, 0x42, 0x0d, 0x0a, 0x0c];
  // A, then ☺ ♂ ∟ │ in UTF-8, then the line end and the form feed as they are.
  const expected = "41 e298ba e29982 e2889f e29482 0d0a 0c 42 0d0a 0c";
  const { page, context, errors } = await openPlayer();
  try {
    await page.evaluate((bytes) => window.Module.page.sheet(new Uint8Array(bytes)), sheet);
    assert.equal((await downloadOf(page, 1)).toString("hex"), expected.replace(/ /g, ""));
    assert.equal(await page.$$eval("#sheet-list > li:first-child pre", (pages) => pages.length), 2, "shown as two pages");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a reload mid-course resumes at the bookmark with the learner's results", async () => {
  const lessons = 3;
  const stateDir = path.join(env.work, "resumed-state");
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
    // The page has the key; the course, stopped, never reads it.
    await page.waitForFunction(() => window.salescourse.keysWaiting() > 0, { timeout: 10_000 }).catch(() => {});
    assert.equal(await page.evaluate(() => window.salescourse.keysWaiting()), 1, "the key waits, unread");
    assert.deepEqual(await page.evaluate(() => window.salescourse.snapshot()), before, "the course goes no further");
  } finally {
    await context.close();
  }
});

test("a second page of the same course waits for the first to close", async () => {
  const { page, context } = await openPlayer();
  try {
    const second = await context.newPage();
    await second.goto(env.server.url);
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

for (const [what, file, bytes, says] of [
  ["its settings", "/course/course.toml", "scriptFile = [\n", /The course stopped: .*course\.toml/],
  ["its engine", "/salescourse-jspi.wasm", "no WebAssembly", /^The course cannot start: .*(WebAssembly|wasm)/i],
]) {
  test(`a course that cannot start says why under the screen (${what} damaged)`, async () => {
    const broken = await serve(playerDir, { [file]: bytes });
    const context = await env.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(broken.url);
      await page.waitForFunction(() => document.getElementById("status").getAttribute("role") === "alert");
      assert.match(await page.$eval("#status", (line) => line.textContent), says);
      if (what === "its settings") await page.evaluate(() => window.salescourse.idle());  // the course waits for no key
    } finally {
      await context.close();
      await broken.close();
    }
  });
}

// In the page: the canvas is shown 4:3, inside width x height and filling it but
// for the status line and the margins (the checks of the test below).
function fitsAndFills(width, height) {
  const box = document.getElementById("screen").getBoundingClientRect();
  return Math.abs(box.width * 3 - box.height * 4) <= 4 && box.width <= width && box.height <= height &&
    (box.width >= width - 80 || box.height >= height - 120);
}

test("the screen is shown 4:3 at the largest size that fits, without smoothing", async () => {
  const { page, context } = await openPlayer();
  try {
    for (const [width, height] of [[1200, 700], [500, 900]]) {
      await page.setViewport({ width, height });
      // The page fits the screen to the new size on its resize and layout; until
      // then the canvas has the old size, which neither fits nor fills this one.
      // Past the wait the checks below say what is wrong.
      await page.waitForFunction(fitsAndFills, { timeout: 10_000 }, width, height).catch(() => {});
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
