// Replays the terminal frontend's bytes into xterm.js (headless) and compares
// its cells, at every key wait, with the screen the course showed.
//
//   node replay.mjs BYTES WAITS
//
// BYTES is every byte the frontend sent, WAITS one JSON line a key wait (after
// a first line {"columns": C, "rows": R} where the terminal is not 80x25):
// {"end": offset in BYTES the wait comes after, "rows": {"row": [text, fg, bg]}}
// with only the rows that changed since the wait before; text is the row's
// characters (all of the terminal's columns), fg and bg their colours as the terminal was told them (0-15 the
// ANSI palette, 0x1000000 | RGB for 24-bit colour; -2 where any colour will do,
// as for the foreground of a blank). Prints a line a wrong wait (at most ten)
// and "N passed, M failed"; exits 1 when a wait is wrong.
import { readFileSync } from 'node:fs';
import xterm from '@xterm/headless';

const { Terminal } = xterm;
const [bytesFile, waitsFile] = process.argv.slice(2);
const bytes = readFileSync(bytesFile);
const waits = readFileSync(waitsFile, 'utf8').split('\n').filter((line) => line.length > 0).map((l) => JSON.parse(l));
const size = waits.length > 0 && waits[0].columns ? waits.shift() : { columns: 80, rows: 25 };

const { columns, rows } = size;
const term = new Terminal({ cols: columns, rows, allowProposedApi: true, scrollback: 0 });
const write = (data) => new Promise((resolve) => term.write(data, resolve));

const colourOf = (cell, which) => {
  const fg = which === 'fg';
  if (fg ? cell.isFgRGB() : cell.isBgRGB()) return 0x1000000 | (fg ? cell.getFgColor() : cell.getBgColor());
  if (fg ? cell.isFgPalette() : cell.isBgPalette()) return fg ? cell.getFgColor() : cell.getBgColor();
  return -1;
};

const expected = Array.from({ length: rows }, () => null);
let offset = 0, passed = 0, failed = 0;
for (const [index, wait] of waits.entries()) {
  await write(bytes.subarray(offset, wait.end));
  offset = wait.end;
  for (const [row, value] of Object.entries(wait.rows)) expected[Number(row)] = value;
  const buffer = term.buffer.active;
  let wrong = null;
  for (let y = 0; y < rows && !wrong; ++y) {
    const [text, fg, bg] = expected[y];
    const chars = Array.from(text);
    const line = buffer.getLine(buffer.viewportY + y);
    for (let x = 0; x < columns && !wrong; ++x) {
      const cell = line.getCell(x);
      const got = { ch: cell.getChars() || ' ', fg: colourOf(cell, 'fg'), bg: colourOf(cell, 'bg') };
      const want = { ch: chars[x], fg: fg[x], bg: bg[x] };
      if (got.ch !== want.ch || (want.fg !== -2 && got.fg !== want.fg) || got.bg !== want.bg) {
        wrong = `wait ${index}: cell ${y},${x} shows ${JSON.stringify(got)}, the course ${JSON.stringify(want)}`;
      }
    }
  }
  if (wrong) {
    if (failed < 10) console.log(wrong);
    ++failed;
  } else {
    ++passed;
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
