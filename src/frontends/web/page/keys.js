// The page's keys as the keys of the PC keyboard, mapped as the window maps them:
// Enter, Backspace, Tab, Esc, the Ctrl letters, the extended keys with their scan
// codes (the keypad gives the navigation keys whatever the desktop's NumLock says),
// and printable characters as their code page 437 bytes. The engine asks for the
// next key with nextKey(); idle() resolves when it waits with none waiting.

// A key for the engine: the character byte, or the scan code times 256 (an extended key).
const character = (byte) => byte;
const extended = (scan) => scan << 8;
export const kKeypadFive = 0x10000;
// The menu key: Esc and the Menu button open the player's menu, as Esc does in the window.
export const kMenuKey = 0x20000;

const kExtended = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, PageUp: 73, PageDown: 81,
  Home: 71, End: 79, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};
const kKeypad = {
  Numpad7: 71, Numpad8: 72, Numpad9: 73, Numpad4: 75, Numpad6: 77,
  Numpad1: 79, Numpad2: 80, Numpad3: 81, Numpad0: 82, NumpadDecimal: 83,
};

// What a keydown means to the course: a key code, or null for none.
// `byteOf` maps a Unicode code point to its code page 437 byte (-1 for none).
export function keyOf(event, byteOf) {
  const ctrl = event.ctrlKey, alt = event.altKey, shift = event.shiftKey;
  if (event.code === "Enter" || event.code === "NumpadEnter") return alt ? null : character(13);
  if (event.code === "Backspace") return character(8);
  if (event.code === "Escape") return kMenuKey;
  if (event.code === "Tab") return shift ? extended(15) : character(9);  // Shift-Tab: back-tab
  if (event.code in kKeypad) return extended(kKeypad[event.code]);
  if (event.code === "Numpad5") return kKeypadFive;
  if (event.key in kExtended) return extended(kExtended[event.key]);
  if (event.metaKey) return null;
  // Ctrl and a letter: the control character, as the PC gives it (Ctrl-H is 8, Ctrl-M 13).
  // Ctrl with Alt is AltGr on some desktops: its text is a character.
  if (ctrl && !alt) {
    if (event.code === "KeyC") return null;  // the window's Ctrl-C ends the course; here it copies
    const letter = /^Key([A-Z])$/.exec(event.code);
    return letter ? character(letter[1].charCodeAt(0) - 64) : null;
  }
  // A printable character: one code point (a dead key's "Dead" is none).
  const chars = [...event.key];
  if (chars.length !== 1) return null;
  const byte = byteOf(chars[0].codePointAt(0));
  // Bytes below 32 and 127 are control keys to the course: typed text gives only printable ones.
  return byte >= 32 && byte !== 127 ? character(byte) : null;
}

const queue = [];
let keyWaiter = null;
let idleWaiters = [];
let finished = false;

export function type(code) {
  if (keyWaiter) {
    const wake = keyWaiter;
    keyWaiter = null;
    wake(code);
  } else if (queue.length < 64) {
    queue.push(code);
  }
}

export function nextKey() {
  if (queue.length > 0) return Promise.resolve(queue.shift());
  const waiting = new Promise((resolve) => { keyWaiter = resolve; });
  const idle = idleWaiters;
  idleWaiters = [];
  for (const resolve of idle) resolve();
  return waiting;
}

// The course waits for no more keys (it ended or stopped).
export function finish() {
  finished = true;
  const idle = idleWaiters;
  idleWaiters = [];
  for (const resolve of idle) resolve();
}

// Resolves the next time the course waits for a key with none waiting (at once
// when it waits now, or when it waits for none any more).
export function idle() {
  if (finished || (keyWaiter && queue.length === 0)) return Promise.resolve();
  return new Promise((resolve) => idleWaiters.push(resolve));
}

// How many keys the learner typed that the course has not read yet (for tests:
// a course that has stopped leaves them waiting).
export function waiting() { return queue.length; }

// The characters of typed text (a phone's keyboard, an IME's composition, a dead
// key's letter) as the course's keys, each printable one its byte.
export function textKeys(text, byteOf) {
  const codes = [];
  for (const ch of text) {
    if (ch === "\n" || ch === "\r") {
      codes.push(character(13));
      continue;
    }
    const byte = byteOf(ch.codePointAt(0));
    if (byte >= 32 && byte !== 127) codes.push(character(byte));
  }
  return codes;
}

// Takes the keys of `field`, the page's text field for the course (a screen reader
// types into it in its focus mode, a phone opens its keyboard for it): its keydowns,
// and the text its input and composition events bring, which go to the course
// character by character and never stay in the field. The browser's own use of the
// keys (scrolling, find, help) is prevented while the field has the focus. A key
// pressed while the focus is on the page itself (after a click beside the screen)
// gives the field the focus and goes to the course too.
export function listen(field, byteOf, onFirstInput, toggleFullScreen) {
  document.addEventListener("keydown", (event) => {
    if (event.target !== document.body && event.target !== document.documentElement) return;
    field.focus();
    take(event);
  });
  field.addEventListener("keydown", take);
  function take(event) {
    onFirstInput();
    // A key of an IME's composition, or one a phone's keyboard does not name
    // ("Unidentified", keyCode 229): its text comes with the input events.
    if (event.isComposing || event.keyCode === 229) return;
    if (event.altKey && event.code === "Enter") {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    // Tab and Shift-Tab move the focus to the page's other controls, as on any
    // page: the course's programs read neither, and the screen is no keyboard trap.
    if (event.code === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) return;
    const code = keyOf(event, byteOf);
    if (code === null) return;
    event.preventDefault();
    type(code);
  }
  // The text typed, once it is whole (not while an IME composes it).
  let composing = false;
  function flush() {
    const text = field.value;
    if (text === "") return;
    field.value = "";
    onFirstInput();
    for (const code of textKeys(text, byteOf)) type(code);
  }
  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionend", () => {
    composing = false;
    flush();
  });
  // A phone's Backspace on the empty field comes only as an input event that deletes.
  field.addEventListener("beforeinput", (event) => {
    if (event.isComposing || composing) return;
    if (event.inputType === "deleteContentBackward" && field.value === "") {
      event.preventDefault();
      onFirstInput();
      type(character(8));
    }
  });
  field.addEventListener("input", (event) => {
    if (event.isComposing || composing) return;
    flush();
  });
}
