// The opening and lesson 1 of the demo under Orca, typed as real X key events
// (xdotool) into Chromium, which shows the web player with its accessibility on.
// For each key: it reaches the course (the snapshot of the screen moves on where
// the key is one the course reads), and what Orca says after it holds the lines
// the page's live region got for it, in their order. Started by run.sh, which
// gives it its display, D-Bus session and speech-dispatcher.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdirSync, readFileSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, "..", "web");
const puppeteer = createRequire(path.join(web, "package.json"))("puppeteer-core");
const { serve, sourceDir } = await import(path.join(web, "harness.js"));
const { parseKeyScript } = await import(path.join(web, "keyscript.js"));

const work = process.env.ACCESS_WORK;
const orcaLog = path.join(work, "orca-debug.out");
const kWait = 20_000;

// X key names (xdotool) of the key script's keys, as puppeteer names them.
const kXKeys = {
  " ": "space", Enter: "Return", Escape: "Escape", Backspace: "BackSpace", Tab: "Tab",
  ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right", PageUp: "Prior", PageDown: "Next",
  F1: "F1", F2: "F2",
};
const xKey = (key) => kXKeys[key] || (/^[a-z0-9]$/i.test(key) ? key : null);

// What Orca has said: the text of each "SPEECH OUTPUT: '...'" of its debug log, in
// order. A text of several lines goes on in lines indented under the first.
function spoken() {
  if (!existsSync(orcaLog)) return [];
  const said = [];
  let text = null;
  const end = () => {
    if (text !== null) said.push(text.replace(/'\s*(\{[^\n]*\})?$/, "").trim());
    text = null;
  };
  for (const line of readFileSync(orcaLog, "utf8").split("\n")) {
    const start = /^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$/.exec(line);
    if (start) {
      end();
      text = start[1];
    } else if (text !== null && /^ {10,}/.test(line)) {
      text += "\n" + line.trim();
    } else {
      end();
    }
  }
  end();
  return said;
}

const words = (text) => text.toLowerCase().replace(/[^a-z0-9%$']+/g, " ").trim();

// Whether `lines` are said, in their order, in `said` (Orca may say several in one utterance).
function saidInOrder(said, lines) {
  const heard = " " + said.map(words).join(" ") + " ";
  let at = 0;
  for (const line of lines) {
    const w = words(line);
    if (w === "") continue;
    const found = heard.indexOf(" " + w + " ", at);
    if (found < 0) return { ok: false, missing: line };
    at = found + w.length;
  }
  return { ok: true };
}

async function until(what, check, timeout = kWait) {
  const end = Date.now() + timeout;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

// Ctrl-R reads the whole screen again, under Orca too (and the browser does not
// reload). Orca drops a live region's text that is the same as the last one it
// got; the reading's first line, "The screen again:", keeps it new.
async function readAgain(page) {
  const said = spoken().length;
  const screenBefore = await page.evaluate(() => window.salescourse.snapshot().rows.join("\n"));
  const paragraphs = await page.$eval("#reader", (r) => r.childElementCount);
  xdotool("key", "--clearmodifiers", "ctrl+r");
  const again = await until("the screen read again", () => page.evaluate((count) => {
    const region = document.getElementById("reader");
    return region.childElementCount > count && region.lastElementChild.innerText.split("\n").filter((l) => l.trim());
  }, paragraphs));
  await until(`Orca to say the screen again: ${JSON.stringify(again)}`, () => saidInOrder(spoken().slice(said), again).ok);
  assert.equal(await page.evaluate(() => window.salescourse.snapshot().rows.join("\n")), screenBefore,
    "Ctrl-R is no key for the course");
}

const server = await serve(process.env.SALESCOURSE_PLAYER_DIR);
const profile = path.join(work, "chromium");
mkdirSync(profile, { recursive: true });
const args = ["--force-renderer-accessibility", "--no-first-run", "--disable-gpu", "--disable-quic",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--password-store=basic",
  "--window-position=0,0", "--window-size=1200,900", `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: false, args, userDataDir: profile, env: process.env, protocolTimeout: 60_000, defaultViewport: null });
let orca = null;
let failed = false;
try {
  const [page] = await browser.pages();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());

  orca = spawn("orca", ["--replace", "--debug-file", orcaLog], { stdio: ["ignore", "ignore", "pipe"] });
  let orcaErr = "";
  orca.stderr.on("data", (d) => { orcaErr += d; });
  // Chromium's window gets the X focus; Orca then finds the page's focused field.
  const window = await until("Chromium's window", () => {
    try { return xdotool("search", "--onlyvisible", "--class", "chromium").split("\n").pop(); } catch { return null; }
  });
  await until("Orca to start", () => spoken().length > 0, 30_000).catch((e) => {
    throw new Error(`${e.message}; orca said: ${orcaErr}`);
  });
  xdotool("windowfocus", "--sync", window);
  // A click on the screen, as a learner's: the keys go from the address bar to the course's field.
  const at = await page.evaluate(() => {
    const box = document.getElementById("typing").getBoundingClientRect();
    return { x: Math.round(window.screenX + box.left + box.width / 2),
      y: Math.round(window.screenY + window.outerHeight - window.innerHeight + box.top + box.height / 2) };
  });
  xdotool("mousemove", "--sync", String(at.x), String(at.y));
  xdotool("click", "1");
  // Its name ("... the course screen") or its description, whichever Orca speaks of it first.
  await until("Orca to say the course's field",
    () => spoken().some((s) => /the course screen|Type the letters the course asks for/.test(s)))
    .catch((e) => { throw new Error(`${e.message}; Orca said:\n  ${spoken().join("\n  ")}`); });
  assert.equal(await page.evaluate(() => document.activeElement.id), "typing");

  const keys = [0, 1].map((n) => readFileSync(path.join(sourceDir, "tests", "demo", "screen", `${n}.keys`), "utf8"));
  let said = spoken().length;
  let typed = 0, moved = 0, heardInOrder = 0, readings = 0, readAgainAsked = false;
  for (const item of parseKeyScript(keys.join(""))) {
    if (item.snap) continue;
    const name = xKey(item.key);
    assert.ok(name, `an X key for ${JSON.stringify(item.key)}`);
    const before = await page.evaluate(() => window.salescourse.snapshot().rows.join("\n"));
    const lastBefore = await page.evaluateHandle(() => document.getElementById("reader").lastElementChild);
    xdotool("key", "--clearmodifiers", name);
    ++typed;
    // The key reached the page and the course read it: the course waits again with none waiting.
    await until(`the course to read ${name}`, () => page.evaluate(async () => {
      await window.salescourse.idle();
      return window.salescourse.keysWaiting() === 0;
    }));
    const after = await page.evaluate((last) => {
      const region = document.getElementById("reader");
      const added = [];
      for (let p = region.lastElementChild; p && p !== last; p = p.previousElementSibling) added.unshift(p.innerText);
      return { rows: window.salescourse.snapshot().rows.join("\n"), added };
    }, lastBefore);
    if (after.rows !== before) ++moved;
    const lines = after.added.flatMap((p) => p.split("\n")).filter((l) => l.trim() !== "");
    if (lines.length > 0) {
      ++readings;
      const heard = await until(`Orca to say ${JSON.stringify(lines)}`, () => {
        const check = saidInOrder(spoken().slice(said), lines);
        return check.ok ? check : null;
      }).catch(() => saidInOrder(spoken().slice(said), lines));
      if (heard.ok) ++heardInOrder;
      else {
        failed = true;
        console.error(`after ${name}: Orca did not say "${heard.missing}" in order; it said:\n  ` +
          spoken().slice(said).join("\n  "));
      }
    }
    said = spoken().length;
    // After the first answer only its comment was read: the whole screen again is new text.
    if (item.key === "c" && !readAgainAsked) {
      readAgainAsked = true;
      await readAgain(page);
      said = spoken().length;
    }
  }
  assert.ok(readAgainAsked, "Ctrl-R was tried");
  // Esc, which Orca in its focus mode leaves to the page: the player's menu opens, is read, and closes again.
  said = spoken().length;
  xdotool("key", "--clearmodifiers", "Escape");
  await until("the menu to open", () => page.evaluate(async () => {
    await window.salescourse.idle();
    return Boolean(window.salescourse.snapshot().menu);
  }));
  await until("Orca to read the menu", () => saidInOrder(spoken().slice(said), ["Menu", "R Return to the course"]).ok);
  xdotool("key", "--clearmodifiers", "Escape");
  await until("the menu to close", () => page.evaluate(async () => {
    await window.salescourse.idle();
    return !window.salescourse.snapshot().menu;
  }));
  console.log(`${typed} keys typed, ${moved} moved the screen; readings heard whole and in order: ` +
    `${heardInOrder} of ${readings}`);
  // Orca took the field for one that types: its focus mode came on by itself.
  const log = readFileSync(orcaLog, "utf8");
  assert.match(log, /\[entry \| [^\]]*the course screen\] is focus mode widget because it's editable/);
  assert.match(log, /_inFocusMode: True/);
  assert.ok(moved >= 10, "the keys reached the course");
  assert.ok(readings >= 10 && heardInOrder === readings, "Orca said each key's new text whole and in order");
  assert.deepEqual(errors, []);
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  orca?.kill();
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
