// For screen readers: what changed on the screen at each key wait, as lines in
// reading order (the engine's reading step), appended to the visually hidden
// live region beside the canvas, which the browser speaks. Each key's lines are
// one paragraph, its lines apart by line breaks: one insertion, which a screen
// reader speaks in the order of its text (lines added as paragraphs of their own
// reach it in any order). The oldest paragraphs go once the region holds more
// than kKeptLines lines, so a long course does not grow the page without end.
// The course's text field, which is the screen to a screen reader, is named by
// the course and the lesson the learner is in.
const region = document.getElementById("reader");
const field = document.getElementById("typing");
export const kKeptLines = 300;

let title = "salescourse";
let place = "";

// Set only when it changes: it is asked for after every reading, and each change of
// an attribute is work for the page's style, layout and accessibility tree.
function name() {
  // Set only when it changes: each change costs the page a new accessible name.
  const label = title + (place ? ", " + place : "") + ": the course screen";
  if (field.getAttribute("aria-label") !== label) field.setAttribute("aria-label", label);
}

export function courseTitle(text) {
  title = text;
  document.getElementById("course-title").textContent = text;
  name();
}

// `lessonOf()` gives the lesson times 65536 and the lessons, or -1 (the engine's sc_web_lesson).
export function lesson(lessonOf) {
  const code = lessonOf();
  if (code < 0) return;
  const at = code >> 16, of = code & 0xFFFF;
  place = of === 0 ? "" : at === 0 ? "the opening" : `lesson ${at} of ${of}`;
  name();
}

// `text`: UTF-8 decoded lines, each ending in a line break. Course text, so text nodes only.
let keptLines = 0;
const linesOf = new WeakMap();  // each paragraph's count of lines

// What the page itself has to say (a sheet printed), in the same region as the screen's text.
export function announce(line) {
  read(line + "\n");
}

export function read(text, lessonOf) {
  const lines = text.split("\n").filter((line) => line !== "");
  if (lines.length > 0) {
    const item = document.createElement("p");
    // Each paragraph lays out on its own (a formatting context of its own), so the
    // browser keeps the kept paragraphs' layout when one is added or the oldest goes:
    // a third less layout when every key gets its frame.
    item.style.display = "flow-root";
    lines.forEach((line, i) => {
      if (i > 0) item.append(document.createElement("br"));
      item.append(line);
    });
    linesOf.set(item, lines.length);
    region.append(item);
    keptLines += lines.length;
    while (keptLines > kKeptLines && region.firstElementChild !== item) {
      keptLines -= linesOf.get(region.firstElementChild) || 0;
      region.firstElementChild.remove();
    }
  }
  // The engine is inside its key wait now; it answers once the wait has begun.
  if (lessonOf) queueMicrotask(() => lesson(lessonOf));
}
