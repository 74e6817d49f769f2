// The player on a phone (puppeteer's emulation of a Pixel 5: its screen, touch and
// coarse pointer): the key bar shows the course's keys and the letters the screen
// asks for, and the whole demo walkthrough, typed with touch taps on the key bar
// and as a phone's keyboard types into the text field (text committed whole, no
// keydown, some of it through an IME's composition), reaches every snapshot of the
// native run. Nothing typed stays in the field, and the field keeps the focus; in
// full screen (the bar's Full screen button) the bar's taps reach the course too.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { KnownDevices } from "puppeteer-core";
import { assertSameScreen, demoKeys, env, nativeRun, typeScript, usePlayerSite, waitForCourse } from "./course_page.js";
import { parseKeyScript } from "./keyscript.js";

usePlayerSite("touch-");

async function openOnPhone(device = "Pixel 5") {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(KnownDevices[device]);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(env.server.url);
  await waitForCourse(page);
  return { page, context, errors };
}

// The key bar's button for a key of the key script (puppeteer's names), by the name it gives.
const kBarNames = {
  " ": "Space", Enter: "Enter", Escape: "Escape: the menu", Backspace: "Backspace", ArrowUp: "Up", ArrowDown: "Down",
  ArrowLeft: "Left", ArrowRight: "Right", PageUp: "Page Up", PageDown: "Page Down", F1: "F1", F2: "F2",
};

const barKeys = (page) => page.$$eval("#keybar button", (bs) => bs.map((b) => ({
  key: b.dataset.key, asked: b.classList.contains("asked"), label: b.getAttribute("aria-label") || b.textContent,
})));

async function tap(page, name) {
  await page.tap(`#keybar button[data-key="${name}"]`);
}

test("on a phone the key bar shows the course's keys, and the letters a question asks for", async () => {
  const { page, context, errors } = await openOnPhone();
  try {
    assert.equal(await page.$eval("#keybar", (bar) => bar.hidden), false, "the key bar shows on a touch device");
    const keys = await barKeys(page);
    for (const name of Object.values(kBarNames)) assert.ok(keys.some((k) => k.key === name), `the bar has ${name}`);
    assert.deepEqual(keys.filter((k) => k.asked), [], "the title screen asks for no letter");
    // Lesson 1's question: "Type A, B or C".
    for (const key of parseKeyScript(demoKeys("screen", 0, 1) + "    ")) {
      if (key.key) await tap(page, kBarNames[key.key]);
      await page.evaluate(() => window.salescourse.idle());
    }
    assert.match((await page.evaluate(() => window.salescourse.snapshot())).rows.join("\n"), /Type A, B or C/);
    assert.deepEqual((await barKeys(page)).filter((k) => k.asked).map((k) => k.key), ["A", "B", "C"]);
    // The menu over the screen: its items' letters; Esc on the bar closes it again.
    await tap(page, "Escape: the menu");
    await page.evaluate(() => window.salescourse.idle());
    assert.deepEqual((await barKeys(page)).filter((k) => k.asked).map((k) => k.key), ["R", "K", "Q", "S"]);
    await tap(page, "Escape: the menu");
    await page.evaluate(() => window.salescourse.idle());
    assert.deepEqual((await barKeys(page)).filter((k) => k.asked).map((k) => k.key), ["A", "B", "C"]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the screen walkthrough typed with touch taps and a phone's keyboard reaches every snapshot", async () => {
  const keys = demoKeys("screen");
  const native = nativeRun(keys);
  const { page, context, errors } = await openOnPhone();
  const cdp = await page.createCDPSession();
  try {
    // A tap on the screen gives the text field the focus (and a phone its keyboard).
    await page.tap("#typing");
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing");
    assert.doesNotMatch(await page.$eval("#status", (line) => line.textContent), /to start/, "the tap started the course");
    const items = parseKeyScript(keys);
    let compared = 0, tappedLetters = 0, typedCharacters = 0, composed = 0;
    const answers = [];  // a letter alone: an answer, which the bar should offer
    let answerCount = 0;
    for (const [i, item] of items.entries()) {
      await page.evaluate(() => window.salescourse.idle());
      if (item.snap) {
        await assertSameScreen(page, path.join(native.snaps, item.snap), `{snap:${item.snap}}`);
        ++compared;
        continue;
      }
      const letter = /^[a-z]$/i.test(item.key) ? item.key.toUpperCase() : null;
      // A letter between snapshots or named keys (a space may be a word's, so it does not count).
      const single = (it) => it && it.key && it.key.length === 1;
      const offered = (await barKeys(page)).some((k) => k.asked && k.key === letter);
      if (letter && !single(items[i - 1]) && !single(items[i + 1])) {
        answers.push(letter);
        ++answerCount;
      }
      if (item.key in kBarNames) {
        await tap(page, kBarNames[item.key]);
      } else if (offered) {
        await tap(page, letter);
        ++tappedLetters;
        if (answers.at(-1) === letter) answers.pop();
      } else if (typedCharacters % 5 === 3) {
        // An IME's composition: the text reaches the course once it is committed.
        await cdp.send("Input.imeSetComposition", { text: item.key, selectionStart: 1, selectionEnd: 1 });
        await cdp.send("Input.insertText", { text: item.key });
        ++composed;
        ++typedCharacters;
      } else {
        // A phone's keyboard: the character comes as text, without a keydown that names it.
        await cdp.send("Input.insertText", { text: item.key });
        ++typedCharacters;
      }
      assert.equal(await page.$eval("#typing", (f) => f.value), "", `nothing stays in the field after ${item.key}`);
    }
    await page.evaluate(() => window.salescourse.idle());
    await assertSameScreen(page, native.end, "the last screen");
    assert.ok(compared > 40, `the walkthrough's snapshots (${compared})`);
    assert.ok(typedCharacters > 500 && composed > 100, `typed ${typedCharacters} characters, ${composed} composed`);
    assert.ok(tappedLetters > 10, `the bar's letters were tapped (${tappedLetters})`);
    assert.ok(answerCount >= 10, `the walkthrough answers questions (${answerCount})`);
    assert.deepEqual(answers, [], "every answer letter was offered on the key bar");
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "the taps left the focus on the field");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A phone's keyboard sends its Backspace on the field, which is always empty, as an
// input event that would delete, with no key named: the course gets Backspace.
test("a phone's Backspace on the empty field erases the course's last character as the Backspace key does", async () => {
  const lesson = demoKeys("screen", 2, 3);
  const typedTo = lesson.indexOf("Cut l") + "Cut l".length;
  assert.ok(typedTo > "Cut l".length, "the lesson's first typed field starts with \"Cut l\"");
  const before = demoKeys("screen", 0, 2) + lesson.slice(0, typedTo);
  const native = nativeRun(before + "x{Bksp}");
  const { page, context, errors } = await openOnPhone();
  const cdp = await page.createCDPSession();
  try {
    await typeScript(page, before, null);
    await page.tap("#typing");
    await cdp.send("Input.insertText", { text: "x" });
    await page.evaluate(() => window.salescourse.idle());
    const kept = await page.$eval("#typing", (field) => {
      const event = new InputEvent("beforeinput", { inputType: "deleteContentBackward", bubbles: true, cancelable: true });
      field.dispatchEvent(event);
      return event.defaultPrevented;
    });
    assert.ok(kept, "the page takes the deletion for the course");
    await page.evaluate(() => window.salescourse.idle());
    await assertSameScreen(page, native.end, "the screen after the phone's Backspace");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("in full screen on a phone on its side, the key bar's taps reach the course as the native run's keys", async () => {
  const keys = demoKeys("screen", 0, 1);
  const native = nativeRun(keys);
  const { page, context, errors } = await openOnPhone("Pixel 5 landscape");
  try {
    await page.tap("#full-screen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "course");
    let compared = 0;
    for (const item of parseKeyScript(keys)) {
      await page.evaluate(() => window.salescourse.idle());
      if (item.snap) {
        await assertSameScreen(page, path.join(native.snaps, item.snap), `{snap:${item.snap}}`);
        ++compared;
      } else {
        await tap(page, kBarNames[item.key]);
      }
    }
    await page.evaluate(() => window.salescourse.idle());
    await assertSameScreen(page, native.end, "the last screen");
    assert.ok(compared >= 3, `the first lesson's snapshots (${compared})`);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), "course", "still in full screen");
    assert.equal(await page.evaluate(() => document.activeElement.id), "typing", "the focus stayed on the field");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
