// The player for blind and low-vision learners, in headless Chromium: the live
// region beside the canvas holds the screen's text after each key of a stretch
// of the print walkthrough (its keys read from tests/demo now), the canvas is
// named by the course and the lesson, every control is reached with Tab and shows
// its focus, axe-core finds no violation, and the high-contrast screen follows
// prefers-contrast: more and its control.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { launch, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const kPrintLearner = "outputMode = 2\n";
let server, browser, context, page;
const errors = [];

before(async () => {
  server = await serve(playerDir, { "/print.toml": kPrintLearner });
  browser = await launch();
  context = await browser.createBrowserContext();
  page = await context.newPage();
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(server.url + "?learner=print.toml");
  await courseWaits(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await server?.close();
});

async function courseWaits(p) {
  await p.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await p.evaluate(() => window.salescourse.idle());
}

// The keys of lessons `from` to `to` - 1 of tests/demo/print.
function demoKeys(from, to) {
  const folder = path.join(sourceDir, "tests", "demo", "print");
  const lessons = [];
  for (let n = from; n < to; ++n) lessons.push(readFileSync(path.join(folder, `${n}.keys`), "utf8"));
  return parseKeyScript(lessons.join("")).filter((item) => item.key).map((item) => item.key);
}

// The words of the screen's text as a listener hears them: frames, blocks, shades
// and the empty fields' underscores are no text.
function wordsOf(text) {
  // Frames, fields and the course's marks are no words: the reading step says them in words or not at all.
  return text.replace(/[\u2500-\u259F_\u25BA\u25C4\u221A]/g, " ").split(/\s+/).filter((w) => w !== "");
}

// The live region's lines, from the accessibility tree: the node of role "log".
async function logLines(p) {
  return (await logParagraphs(p)).flat();
}

// The live region's paragraphs, each the lines one key added, from the accessibility tree.
async function logParagraphs(p) {
  const tree = await p.accessibility.snapshot({ interestingOnly: false });
  const find = (node) => node.role === "log" ? node : (node.children || []).map(find).find(Boolean);
  const log = find(tree);
  assert.ok(log, "the accessibility tree has a log");
  assert.equal(log.name, "What the screen says");
  const lines = [];
  const collect = (node) => {
    // Each key's lines are one paragraph, apart by line breaks.
    if (node.role === "paragraph") lines.push((node.children || []).map((c) => c.name).join("").split("\n"));
    else for (const c of node.children || []) collect(c);
  };
  collect(log);
  return lines;
}

// The lines `now` has after those of `before`: the region drops its oldest lines
// past its last few hundred.
function appended(before, now) {
  for (let dropped = 0; dropped <= before.length; ++dropped) {
    const kept = before.slice(dropped);
    if (kept.every((line, i) => now[i] === line)) return now.slice(kept.length);
  }
  return now;
}

// Lines of the reading step that are no text of the screen as such.
const kSpokenOnly = /^(typing: |chosen: |erased |space$|beep$|Printed: |Picture: |.$)/u;
// Words the reading step says for what the screen shows as signs: a field's
// underscores, a check list's ticks, key names and "Y/N".
const shownPart = (line) =>
  line
    .replace(/,? ?blank, (\d+ lines of )?\d+ characters/gu, " ")
    .replace(/(not )?ticked:?/gu, " ")
    .replace(/Page Up/gu, "PgUp")
    .replace(/Page Down/gu, "PgDn")
    .replace(/\bY or N\b/gu, "Y/N");

test("the live region reads the screen's text after each key of the opening and lessons 1 and 2", async () => {
  assert.equal(await page.$eval("#reader", (r) => r.getAttribute("aria-live")), "polite");
  let heard = await logLines(page);
  let screenWords = new Set(wordsOf((await page.evaluate(() => window.salescourse.snapshot())).rows.join("\n")));
  assert.ok(heard.includes("SELLING WITH OBJECTIVES"), "the first screen is read as it appears");
  let pages = 0, total = heard.length;
  for (const key of demoKeys(0, 3)) {
    const paragraphsBefore = await page.$eval("#reader", (r) => r.childElementCount);
    const lastBefore = await page.$("#reader > :last-child");
    await page.keyboard.press(key);
    await page.evaluate(() => window.salescourse.idle());
    const lines = await logLines(page);
    const added = appended(heard, lines);
    // The text of one reading is one announcement, its lines in reading order, not a
    // paragraph a line (a key can bring two readings: a page, then after a pause its prompt).
    const newParagraphs = await page.$eval("#reader", (r, last, count) => {
      if (!last) return r.childElementCount - count;
      let n = 0;
      for (let p = r.lastElementChild; p && p !== last; p = p.previousElementSibling) ++n;
      return n;
    }, lastBefore, paragraphsBefore);
    if (added.length > 1) {
      assert.ok(newParagraphs < added.length, `after ${JSON.stringify(key)}: ${added.length} lines in ${newParagraphs} announcements`);
    }
    const heardBefore = new Set(heard.flatMap(wordsOf));
    heard = lines;
    total += added.length;
    const shown = await page.evaluate(() => window.salescourse.snapshot());
    const words = new Set(wordsOf(shown.rows.join("\n")));
    // What is read is on the screen now: no stale text, nothing made up.
    for (const line of added.filter((l) => !kSpokenOnly.test(l))) {
      // A chart read entry by entry ends each entry with a stop and its heading with a colon.
      const bare = (w) => w.replace(/[.:]+$/u, "");
      const shownBare = new Set([...words].map(bare));
      for (const word of wordsOf(shownPart(line))) {
        assert.ok(shownBare.has(bare(word)), `after ${JSON.stringify(key)}: "${line}" is on the screen`);
      }
    }
    // A screen with new words is read, and a new page in full (a word cut short by a
    // box drawn over it is no new text).
    const before = [...screenWords];
    const fresh = [...words].filter((w) => !screenWords.has(w) && !before.some((old) => old.includes(w)));
    if (fresh.length > 0) assert.ok(added.length > 0, `after ${JSON.stringify(key)}: new text ${fresh.join(" ")} is read`);
    if (added.length > 1) {
      const said = new Set(added.flatMap((l) => wordsOf(shownPart(l)).flatMap((w) => [w, w.replace(/[.:]+$/u, "")])));
      // A page's heading drawn again after another screen was heard before: it is not read again.
      const missed = fresh.filter((w) => !said.has(w) && !heardBefore.has(w));
      assert.deepEqual(missed, [], `after ${JSON.stringify(key)}: the new text is read`);
      ++pages;
    }
    screenWords = words;
  }
  assert.ok(pages > 10, `the stretch shows many pages (${pages})`);
  assert.ok(heard.some((l) => /^typing: /.test(l)), "the chart's fields are read as typing is asked");
  assert.ok(heard.some((l) => /^SPACE to go on, Q to start lesson again/.test(l)), "the prompts are read");
  assert.ok(total > 300 && heard.length <= 300 && heard.length > 250, `the region keeps the last 300 of ${total} lines`);
  assert.deepEqual(errors, []);
});

test("the keys go to a named text field that says how to play, and keeps the focus", async () => {
  const field = await page.$eval("#typing", (f) => ({
    label: f.getAttribute("aria-label"), type: f.type, focused: document.activeElement === f, value: f.value,
    described: f.getAttribute("aria-describedby").split(" ").map((id) => document.getElementById(id).textContent),
    ring: getComputedStyle(document.getElementById("frame")).outlineStyle,
    canvasHidden: document.getElementById("screen").getAttribute("aria-hidden"),
  }));
  assert.notEqual(field.ring, "none", "the screen's frame shows the focus");
  assert.equal(field.type, "text", "a text field: a screen reader's focus mode comes on by itself there");
  assert.match(field.label, /^Selling with Objectives, lesson 3 of 6: the course screen$/);
  assert.equal(field.described[0], "Type the letters the course asks for; Escape opens the menu.");
  assert.equal(field.value, "", "nothing typed stays in the field");
  assert.equal(field.canvasHidden, "true", "the canvas's pixels are no text: the live region reads them");
  assert.ok(field.focused, "the focus is still on the field after the keys");
  // In the accessibility tree: a focused text box of that name, its description the words above.
  const tree = await page.accessibility.snapshot();
  const find = (node) => node.focused ? node : (node.children || []).map(find).find(Boolean);
  const focusedNode = find(tree);
  assert.equal(focusedNode?.role, "textbox");
  assert.match(focusedNode.name, /the course screen$/);
  assert.match(focusedNode.description, /^Type the letters the course asks for; Escape opens the menu\./);
});

test("Ctrl-R reads the whole screen again and is no key for the course", async () => {
  const before = await page.evaluate(() => window.salescourse.snapshot());
  const heard = await logLines(page);
  await page.keyboard.down("Control");
  await page.keyboard.press("r");
  await page.keyboard.up("Control");
  await page.evaluate(() => window.salescourse.idle());
  const again = appended(heard, await logLines(page));
  const words = new Set(wordsOf(before.rows.join("\n")));
  // Its own first line, so that a screen reader speaks it though it read the same a moment ago.
  assert.equal(again[0], "The screen again:");
  assert.ok(again.length > 3, `the screen is read again: ${again}`);
  assert.ok(again.slice(1).map(shownPart).flatMap(wordsOf).every((w) => words.has(w)), "the screen as it stands");
  assert.deepEqual(await page.evaluate(() => window.salescourse.snapshot()), before, "the course took no key");
});

// What has the focus: its id, or its text.
const focused = (p) => p.evaluate(() => {
  const e = document.activeElement;
  return e.id || `${e.tagName.toLowerCase()}:${e.textContent}`;
});

test("Tab reaches every control, each with a visible focus, and comes back to the screen", async () => {
  const reached = [];
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press("Tab");
    const at = await focused(page);
    if (at === "typing") break;
    if (at.startsWith("body:")) continue;  // past the page's last control: the browser's own
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(outline, "none", `${at} shows its focus`);
    reached.push(at);
  }
  assert.ok(reached.includes("contrast"), "the high-contrast control");
  assert.ok(reached.includes("sheets"), "the sheets panel");
  assert.ok(reached.includes("button:Print") && reached.includes("button:Download"), `the sheet's buttons: ${reached}`);
  // Each sheet's buttons name it, and a new sheet was announced.
  const labels = await page.$$eval(".sheet button", (bs) => bs.map((b) => b.getAttribute("aria-label")));
  assert.match(labels[0], /^Print sheet 1, \S/);
  assert.match(labels[1], /^Download sheet 1, \S/);
  assert.ok((await logLines(page)).some((l) => /^Printed: .+ sheet 1, /.test(l)), "the new sheet is announced");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.notEqual(await focused(page), "typing", "Shift-Tab goes back");
  await page.focus("#typing");
});

test("under prefers-reduced-motion the cursor does not blink", async () => {
  const animation = () => page.$eval("#cursor", (c) => getComputedStyle(c).animationName);
  assert.equal(await animation(), "blink");
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  assert.equal(await animation(), "none");
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
});

test("axe-core finds no accessibility violation on the page", async () => {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document));
  const violations = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  assert.deepEqual(violations, []);
  assert.ok(result.passes.length > 10, "axe checked the page");
});

// The colours of the canvas's backing store, as "rrggbb".
const canvasColours = (p) => p.evaluate(() => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add(((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]).toString(16).padStart(6, "0"));
  return [...colours].sort();
});
const canvasData = (p) => p.$eval("#screen", (c) => c.toDataURL());
const canvasRgb = (p) => p.evaluate(() => {
  const canvas = document.getElementById("screen");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = [];
  for (let i = 0; i < rgba.length; i += 4) rgb.push(((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]).toString(16).padStart(6, "0"));
  return rgb;
});

// The browser asks for more contrast (puppeteer's emulateMediaFeatures knows no prefers-contrast).
async function moreContrast(p) {
  const cdp = await p.createCDPSession();
  await cdp.send("Emulation.setEmulatedMedia", { features: [{ name: "prefers-contrast", value: "more" }] });
}

test("prefers-contrast: more shows the screen in black, white and the accent; the control turns it off", async () => {
  // Contexts of their own: one page at a time plays a site's course in a browser profile.
  const hcContext = await browser.createBrowserContext();
  const plainContext = await browser.createBrowserContext();
  try {
    const hc = await hcContext.newPage();
    await moreContrast(hc);
    await hc.goto(server.url);
    await courseWaits(hc);
    assert.equal(await hc.$eval("#contrast", (b) => b.getAttribute("aria-pressed")), "true");
    // The title and the welcome (graphics), a 40-column page, lesson 1's first page (80 columns).
    for (const key of [null, " ", " ", " "]) {
      if (key) {
        await hc.keyboard.press(key);
        await hc.evaluate(() => window.salescourse.idle());
      }
      const colours = await canvasColours(hc);
      assert.ok(colours.every((c) => ["000000", "ffffff", "ffff55"].includes(c)), `only the three colours: ${colours}`);
      assert.ok(colours.includes("000000") && colours.length > 1, `text shows: ${colours}`);
    }
    assert.equal(await hc.$eval("#frame", (f) => getComputedStyle(f).backgroundColor), "rgb(0, 0, 0)");
    const high = await canvasData(hc);
    const highRgb = await canvasRgb(hc);
    // Off: the course's own colours, as a page without the option shows the same screen.
    await hc.click("#contrast");
    assert.equal(await hc.$eval("#contrast", (b) => b.getAttribute("aria-pressed")), "false");
    assert.equal(await focused(hc), "typing", "a click on the button gives the screen its keys back");
    const own = await canvasData(hc);
    assert.notEqual(own, high);
    // The page's colours, each to one: its blue page black, its white text white, its
    // light cyan and magenta words the accent.
    const mapped = {};
    (await canvasRgb(hc)).forEach((c, i) => { (mapped[c] ||= new Set()).add(highRgb[i]); });
    for (const [course, shown] of [["0000aa", "000000"], ["ffffff", "ffffff"], ["55ffff", "ffff55"], ["ff55ff", "ffff55"]]) {
      assert.deepEqual([...(mapped[course] || [])], [shown], `${course} is shown as ${shown}`);
    }
    const plain = await plainContext.newPage();
    await moreContrast(plain);
    await plain.goto(server.url + "?contrast=normal");
    await courseWaits(plain);
    for (const key of [" ", " ", " "]) {
      await plain.keyboard.press(key);
      await plain.evaluate(() => window.salescourse.idle());
    }
    assert.equal(await canvasData(plain), own, "?contrast=normal over the browser's preference");
  } finally {
    await hcContext.close();
    await plainContext.close();
  }
});
