// "Your printed sheets": each sheet the course prints (results printed, outputMode
// 2) in 80 monospaced columns of its code page 437 glyphs, with Print (the
// browser's print dialog, a sheet a page) and Download (the sheet as UTF-8 text).
// bytes() gives a sheet's bytes exactly as a file: printer writes them. A new
// sheet is announced to screen readers, and its buttons name it.
import { announce } from "./reader.js";

const panel = document.getElementById("sheets");
// The panel is after the screen, below it on the page: a link under the screen
// says that there are sheets and how many, and goes there.
const link = document.getElementById("to-sheets");
link.addEventListener("click", () => panel.focus());
const list = document.getElementById("sheet-list");
const printed = [];

// The text of a sheet: code page 437 glyphs, CR LF line ends, form feeds as they are.
export function sheetText(bytes, unicodeOf) {
  let text = "";
  for (let i = 0; i < bytes.length; ++i) {
    const b = bytes[i];
    text += b === 13 || b === 10 || b === 12 ? String.fromCharCode(b) : String.fromCodePoint(unicodeOf(b));
  }
  return text;
}

function titleOf(text) {
  const line = text.split(/[\r\n\f]/).map((l) => l.trim()).find((l) => l.length > 0);
  return line || "Printed sheet";
}

function pages(text) {
  // A page ends at each form feed; the line ends of a page are shown as lines.
  return text.split("\f").filter((page, i, all) => i < all.length - 1 || page.length > 0)
    .map((page) => page.replace(/\r\n/g, "\n"));
}

function download(text, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/plain;charset=utf-8" }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

export function add(bytes, unicodeOf) {
  const text = sheetText(bytes, unicodeOf);
  const number = printed.length + 1;
  printed.push(bytes);
  const item = document.createElement("li");
  item.className = "sheet";
  const title = document.createElement("h3");
  title.textContent = titleOf(text);
  const named = `sheet ${number}, ${title.textContent}`;
  const print = document.createElement("button");
  print.textContent = "Print";
  print.setAttribute("aria-label", `Print ${named}`);
  print.addEventListener("click", () => {
    item.classList.add("printing");
    window.print();
    item.classList.remove("printing");
  });
  const save = document.createElement("button");
  save.textContent = "Download";
  save.setAttribute("aria-label", `Download ${named}`);
  save.addEventListener("click", () => download(text, "sheet-" + number + ".txt"));
  item.append(title, print, save);
  for (const page of pages(text)) {
    const pre = document.createElement("pre");
    pre.className = "page-break";
    pre.textContent = page;
    item.append(pre);
  }
  list.append(item);
  panel.hidden = false;
  link.hidden = false;
  link.textContent = `Your printed sheets (${number})`;
  announce(`Printed: ${title.textContent}. It is ${named} under Your printed sheets, after the screen.`);
}

// The sheets' bytes in print order, for tests and tools.
export function bytes() { return printed.map((b) => Array.from(b)); }
