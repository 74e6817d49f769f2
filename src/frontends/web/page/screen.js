// The canvas: its backing store holds exactly the engine's picture of the screen
// (640x400 text, 320x200 graphics); it is shown at the largest 4:3 size that
// fits, in the border colour, without smoothing.
const canvas = document.getElementById("screen");
const frame = document.getElementById("frame");
const context = canvas.getContext("2d", { alpha: false });

// The picture `rgba` (width x height), of which the rectangle x, y, w, h changed.
export function draw(rgba, width, height, x, y, w, h) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    x = 0;
    y = 0;
    w = width;
    h = height;
  }
  context.putImageData(new ImageData(rgba, width, height), 0, 0, x, y, w, h);
}

// The underline cursor over the canvas: lines 13-14 of the cell's 16, blinking as
// the colour adapter's (player.css); row -1 hides it.
const cursorMark = document.getElementById("cursor");
let cursorShape = "";
export function cursor(row, column, columns, cellHeight, rgb) {
  cursorMark.hidden = row < 0;
  if (row < 0) return;
  // The mark is one cell's underline in size; moving it is one transform, in cells.
  const rows = 25;
  const shape = columns + ":" + cellHeight + ":" + rgb;
  if (shape !== cursorShape) {
    cursorShape = shape;
    cursorMark.style.left = "0";
    cursorMark.style.top = (100 * 13 / (rows * cellHeight)) + "%";
    cursorMark.style.width = (100 / columns) + "%";
    cursorMark.style.height = (100 * 2 / (rows * cellHeight)) + "%";
    cursorMark.style.background = "#" + rgb.toString(16).padStart(6, "0");
  }
  cursorMark.style.transform = `translate(${column * 100}%, ${row * cellHeight * 50}%)`;
}

export function border(rgb) {
  frame.style.background = "#" + rgb.toString(16).padStart(6, "0");
}

function fit() {
  const padding = 32 + 14;  // the frame's padding, and its margin for the focus ring (and a pixel to spare)
  const status = document.getElementById("bar").offsetHeight;  // the line under the screen, its margins within
  const course = document.getElementById("course");
  const width = Math.max(160, course.clientWidth - padding);
  const height = Math.max(120, window.innerHeight - padding - status);
  const h = Math.floor(Math.min(height, width * 3 / 4));
  canvas.style.width = Math.floor(h * 4 / 3) + "px";
  canvas.style.height = h + "px";
}

export function startFitting() {
  fit();
  window.addEventListener("resize", fit);
  new ResizeObserver(fit).observe(document.getElementById("course"));
}

export { canvas };
