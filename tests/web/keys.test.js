// The page's keydowns as the course's keys, as the window maps them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

// keys.js is a module of the page, in a folder without a package.json: loaded as
// the ES module it is, which node before 20.19 would otherwise take for CommonJS.
const keysSource = readFileSync(new URL("../../src/frontends/web/page/keys.js", import.meta.url), "utf8");
const { kKeypadFive, kMenuKey, keyOf, textKeys } = await import("data:text/javascript;charset=utf-8," + encodeURIComponent(keysSource));

// Code page 437 for the characters below: ASCII as itself, é at 130; others none.
const byteOf = (codePoint) => (codePoint < 128 ? codePoint : codePoint === 0xe9 ? 130 : -1);
const ext = (scan) => scan << 8;

test("keydowns give the PC's keys", () => {
  const cases = [
    [{ code: "Enter", key: "Enter" }, 13],
    [{ code: "NumpadEnter", key: "Enter" }, 13],
    [{ code: "Backspace", key: "Backspace" }, 8],
    [{ code: "Escape", key: "Escape" }, kMenuKey],  // the player's menu, as in the window
    [{ code: "Tab", key: "Tab" }, 9],
    [{ code: "Tab", key: "Tab", shiftKey: true }, ext(15)],
    [{ code: "F1", key: "F1" }, ext(59)],
    [{ code: "F10", key: "F10" }, ext(68)],
    [{ code: "ArrowUp", key: "ArrowUp" }, ext(72)],
    [{ code: "PageDown", key: "PageDown" }, ext(81)],
    [{ code: "Delete", key: "Delete" }, ext(83)],
    // The keypad gives the navigation keys whatever the desktop's NumLock types.
    [{ code: "Numpad8", key: "8" }, ext(72)],
    [{ code: "Numpad0", key: "Insert" }, ext(82)],
    [{ code: "NumpadDecimal", key: "," }, ext(83)],
    [{ code: "Numpad5", key: "5" }, kKeypadFive],
    [{ code: "KeyA", key: "a", ctrlKey: true }, 1],
    [{ code: "KeyM", key: "m", ctrlKey: true }, 13],
    [{ code: "KeyA", key: "A", shiftKey: true }, 65],
    [{ code: "Space", key: " " }, 32],
    [{ code: "Digit2", key: "@", ctrlKey: true, altKey: true }, 64],  // AltGr
    [{ code: "KeyE", key: "é" }, 130],
  ];
  for (const [event, expected] of cases) assert.equal(keyOf(event, byteOf), expected, JSON.stringify(event));
});

test("keys the course has no use for are left to the browser", () => {
  const cases = [
    { code: "KeyC", key: "c", ctrlKey: true },      // copies; the window's Ctrl-C ends the course
    { code: "F12", key: "F12" },
    { code: "F11", key: "F11" },
    { code: "Quote", key: "Dead" },                 // a dead key: its character comes with the next key
    { code: "KeyV", key: "v", metaKey: true },
    { code: "Digit1", key: "€" },                   // not in code page 437
    { code: "ShiftLeft", key: "Shift" },
  ];
  for (const event of cases) assert.equal(keyOf(event, byteOf), null, JSON.stringify(event));
});

test("typed text (a phone's keyboard, an IME's composition) gives each character's key", () => {
  const cases = [
    ["abc", [97, 98, 99]],
    ["A b", [65, 32, 98]],
    ["é", [130]],           // composed, or a dead key's letter: its code page 437 byte
    ["x€y", [120, 121]],    // a character the course's code page has not is dropped
    ["\n", [13]],           // a line break is Enter
    ["\t\u007f", []],       // control characters are no typed text
    ["", []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(textKeys(text, byteOf), expected, JSON.stringify(text));
});
