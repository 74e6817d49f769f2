// The key bar of a touch device: the keys the course uses that a phone's keyboard
// has not (Space and Enter too, for a learner who keeps that keyboard closed), and
// the letters the screen asks for now (Y/N, a question's or quiz's answers, a
// menu's items), which the engine names at each key wait. A tap types the key to
// the course and leaves the keyboard's focus where it was, so a phone's own
// keyboard stays open or closed as it was. Its last button turns full screen on
// and off, which takes the bar with the screen (screen.js).
import { kMenuKey } from "./keys.js";
import { toggleFullScreen } from "./screen.js";

const extended = (scan) => scan << 8;
const kKeys = [
  ["Space", 32, "Space"], ["Enter", 13, "Enter"], ["Esc", kMenuKey, "Escape: the menu"],
  ["↑", extended(72), "Up"], ["↓", extended(80), "Down"], ["←", extended(75), "Left"], ["→", extended(77), "Right"],
  ["PgUp", extended(73), "Page Up"], ["PgDn", extended(81), "Page Down"],
  ["F1", extended(59), "F1"], ["F2", extended(60), "F2"], ["⌫", 8, "Backspace"],
];

const bar = document.getElementById("keybar");
let typeKey = () => {};
let askedButtons = [];

// A button of the bar that does `press`.
function barButton(label, name, press) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = label;
  if (name !== label) b.setAttribute("aria-label", name);
  // Pressed, a button does not take the focus: the field keeps it (and a phone its keyboard).
  b.addEventListener("pointerdown", (event) => event.preventDefault());
  b.addEventListener("mousedown", (event) => event.preventDefault());
  b.addEventListener("click", press);
  return b;
}

// The button of a key for the course, named by data-key.
function button(label, name, code, className = "") {
  const b = barButton(label, name, () => typeKey(code));
  if (className) b.className = className;
  b.dataset.key = name;
  return b;
}

// Full screen on and off, as Alt+Enter, for a device without that key; at the bar's
// end, and only where the browser lets a page go full screen.
function fullScreenButton() {
  const b = barButton("Full screen", "Full screen", toggleFullScreen);
  b.id = "full-screen";
  b.setAttribute("aria-pressed", "false");
  document.addEventListener("fullscreenchange", () => {
    b.setAttribute("aria-pressed", document.fullscreenElement ? "true" : "false");
  });
  return b;
}

// Builds the bar; `type(code)` gives a key to the course. The bar shows on a touch
// device: a coarse pointer, or the first touch on the page.
export function start(type) {
  typeKey = type;
  bar.append(...kKeys.map(([label, code, name]) => button(label, name, code)));
  if (document.fullscreenEnabled) bar.append(fullScreenButton());
  const coarse = window.matchMedia("(any-pointer: coarse)");
  const show = () => { bar.hidden = false; };
  if (coarse.matches) show();
  coarse.addEventListener("change", () => { if (coarse.matches) show(); });
  window.addEventListener("pointerdown", (event) => { if (event.pointerType === "touch") show(); }, true);
}

// The letters the screen asks for now (in UTF-8, one character each; empty: none),
// as buttons at the bar's start.
export function asked(letters) {
  for (const b of askedButtons) b.remove();
  askedButtons = [...letters].map((ch) => button(ch, ch, ch.codePointAt(0), "asked"));
  bar.prepend(...askedButtons);
}
