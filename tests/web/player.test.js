// The player around the course in the page, as in the window: the menu on Esc and
// on the Menu button, drawn over the canvas exactly as the native run draws it;
// save and quit; start again after a question; the completion screen after a
// reload and the notice of a changed course; the line under the screen with the
// course and the lesson shown; and the keyboard's focus, which a click or a key on
// the page gives back to the screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import {
  assertSameScreen, demoKeys, env, nativeRun, openPlayer, typeScript, usePlayerSite, waitForCourse,
} from "./course_page.js";

usePlayerSite("player-");

// The page has laid itself out for a new viewport (the screen is fitted at the next frames).
const settled = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));
const statusText = (page) => page.$eval("#status", (line) => line.textContent);
const menuOf = async (page) => (await page.evaluate(() => window.salescourse.snapshot())).menu;

test("Esc opens the window's menu over the canvas; its letters work and start again asks first", async () => {
  const keys = demoKeys("screen", 0, 2) +
    "{Menu}{snap:in-menu}k{Menu}{snap:in-menu-again}s{snap:in-menu-ask}n{snap:in-menu-kept}{Menu}{snap:menu-closed}{Menu}sy{snap:started-again}";
  const native = nativeRun(keys);
  const { page, context, errors } = await openPlayer();
  try {
    assert.equal(await typeScript(page, keys, native.snaps), keys.match(/\{snap:/g).length);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the Menu button opens the menu; the key help has a page of the page's own keys", async () => {
  const { page, context, errors } = await openPlayer();
  try {
    await page.keyboard.press(" ");
    await page.evaluate(() => window.salescourse.idle());
    await page.click("#menu");
    await page.evaluate(() => window.salescourse.idle());
    assert.equal((await menuOf(page))?.heading, "Menu", "a click on the button opens the menu");
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.salescourse.idle());
    assert.equal(await menuOf(page), undefined);
    // A touch screen (puppeteer loads the page again for it).
    await page.setViewport({ width: 1000, height: 700, hasTouch: true });
    await waitForCourse(page);
    await settled(page);
    await page.tap("#menu");
    await page.evaluate(() => window.salescourse.idle());
    const menu = await menuOf(page);
    assert.equal(menu?.heading, "Menu", "a tap on the button opens the menu");
    assert.ok(menu.lines.includes("Q  Save and quit: you will resume at the beginning"), menu.lines.join("\n"));
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "the keys go on to the screen");
    const heard = await page.$$eval("#reader p", (readings) =>
      // Each reading is one paragraph, its lines apart by line breaks.
      readings.flatMap((p) => [...p.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent)));
    assert.ok(heard.includes("1 of 4: R  Return to the course (chosen)") && heard.includes("Menu"),
      `the live region reads the menu: ${heard.slice(-8)}`);
    for (const key of ["k", " "]) {
      await page.keyboard.press(key);
      await page.evaluate(() => window.salescourse.idle());
    }
    const own = await menuOf(page);
    assert.equal(own.heading, "Keys of the page");
    assert.match(own.lines[0], /^Menu button +opens this menu, as Esc does\.$/);
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.salescourse.idle());
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.salescourse.idle());
    assert.equal(await menuOf(page), undefined, "Esc closes it again");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("save and quit keeps the work, says where the next visit resumes, and a reload resumes there", async () => {
  const stateDir = path.join(env.work, "quit-state");
  const keys = demoKeys("screen", 0, 2) + "{Menu}q";
  nativeRun(keys, { stateDir });
  const resumed = nativeRun("", { stateDir });
  const { page, context, errors } = await openPlayer();
  try {
    await typeScript(page, keys, null);
    assert.match(await statusText(page),
      /^Selling with Objectives - your work is saved\. You will resume at lesson 2 when you open this page again\.$/);
    await page.reload();
    await waitForCourse(page);
    await assertSameScreen(page, resumed.end, "the screen after the reload");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("after the course's end a reload shows the completion screen, as the window does", async () => {
  const stateDir = path.join(env.work, "completed-state");
  const keys = demoKeys("screen");
  nativeRun(keys, { stateDir });
  const completed = nativeRun("", { stateDir });
  const { page, context, errors } = await openPlayer();
  try {
    await typeScript(page, keys, null);
    assert.match(await statusText(page), /the course has ended/);
    await page.reload();
    await waitForCourse(page);
    await assertSameScreen(page, completed.end, "the screen after the reload");
    const { rows } = await page.evaluate(() => window.salescourse.snapshot());
    assert.ok(rows.some((row) => /You completed Selling with Objectives on /.test(row)), rows.join("\n"));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a course whose script changed since the last visit says so before it starts again", async () => {
  const { page, context, errors } = await openPlayer();
  try {
    await typeScript(page, demoKeys("screen", 0, 2), null);
    // The course's author changed the script's title record (record 1) meanwhile.
    await page.setRequestInterception(true);
    page.on("request", async (request) => {
      if (!request.url().endsWith("/course/LESSON.SCR")) return request.continue();
      const script = Buffer.from(await (await fetch(request.url())).arrayBuffer());
      script[5] = script[5] === 0x58 ? 0x59 : 0x58;
      return request.respond({ status: 200, contentType: "application/octet-stream", body: script });
    });
    await page.reload();
    await waitForCourse(page);
    const { rows } = await page.evaluate(() => window.salescourse.snapshot());
    assert.ok(rows.some((row) => /Selling with Objectives has changed since you last played it\./.test(row)), rows.join("\n"));
    await typeScript(page, " ", null);
    const after = await page.evaluate(() => window.salescourse.snapshot());
    const fresh = JSON.parse(readFileSync(nativeRun("").end + ".json", "utf8"));
    assert.deepEqual(after.rows, fresh.rows, "it starts again from the course's first screen");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the line under the screen names the course and the lesson of the screen shown", async () => {
  const { page, context } = await openPlayer();
  try {
    // The opening's last page: lesson 1's bookmark has run, its first screen not yet.
    await typeScript(page, "  ", null);
    assert.equal(await statusText(page), "Selling with Objectives - The opening, before lesson 1 of 6");
    await typeScript(page, " ", null);
    assert.equal(await statusText(page), "Selling with Objectives - Lesson 1 of 6: Objectives, benefits and features");
  } finally {
    await context.close();
  }
});

test("a click beside the screen or a key on the page gives the screen the keys; elsewhere the line says so", async () => {
  const { page, context } = await openPlayer();
  try {
    await typeScript(page, " ", null);
    await page.focus("#contrast");
    assert.match(await statusText(page), / - the keys do not reach the course now: click the screen to go on\.$/);
    await page.mouse.click(3, 3);
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "a click beside the screen");
    assert.doesNotMatch(await statusText(page), /do not reach/);

    await page.evaluate(() => document.activeElement.blur());
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    const before = await page.evaluate(() => window.salescourse.snapshot());
    await page.keyboard.press(" ");
    await page.evaluate(() => window.salescourse.idle());
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "a key on the page");
    assert.notDeepEqual((await page.evaluate(() => window.salescourse.snapshot())).rows, before.rows,
      "and the key reached the course");
  } finally {
    await context.close();
  }
});

test("the screen's focus ring lies wholly on the page", async () => {
  const { page, context } = await openPlayer();
  try {
    for (const [width, height] of [[1200, 700], [800, 600], [500, 900]]) {
      await page.setViewport({ width, height });
      await settled(page);
      const ring = await page.$eval("#frame", (frame) => {
        const box = frame.getBoundingClientRect();
        const style = getComputedStyle(frame);
        const out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
        return { top: box.top - out, left: box.left - out, bottom: box.bottom + out, right: box.right + out,
          width: innerWidth, height: innerHeight, style: style.outlineStyle };
      });
      assert.notEqual(ring.style, "none", "the ring is shown while the screen has the focus");
      assert.ok(ring.top >= 0 && ring.left >= 0 && ring.bottom <= ring.height && ring.right <= ring.width,
        `${width}x${height}: ${JSON.stringify(ring)}`);
    }
  } finally {
    await context.close();
  }
});
