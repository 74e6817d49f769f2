// The canvas: its backing store holds exactly the engine's picture of the screen
// (640x400 text, 320x200 graphics); it is shown at the largest 4:3 size the
// window allows, in the border colour, without smoothing.
const canvas = document.getElementById("screen");
const frame = document.getElementById("frame");
// The course's column (index.html): the frame, the key bar, the line under the screen.
const course = document.getElementById("course");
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
let cursorPlace = "";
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
  const place = `translate(${column * 100}%, ${row * cellHeight * 50}%)`;
  if (place === cursorPlace) return;
  cursorPlace = place;
  cursorMark.style.transform = place;
  keepInView();
}

// Zoomed in, with the screen larger than the window, the page scrolls as the
// cursor moves so that the cell being typed stays in view, as a magnifier follows
// the caret. Only while the keys go to the screen: a learner on a key bar or in the
// text field under it (a phone on its side) keeps the page where it is.
let zoomedIn = false;
function keepInView() {
  if (!zoomedIn || document.activeElement !== document.getElementById("typing")) return;
  const view = document.documentElement;
  const box = canvas.getBoundingClientRect();
  if (box.width <= view.clientWidth && box.height <= view.clientHeight) return;
  cursorMark.scrollIntoView({ block: "nearest", inline: "nearest" });
}

export function border(rgb) {
  frame.style.background = "#" + rgb.toString(16).padStart(6, "0");
}

// The browser's zoom since the page opened: the browser's zoom raises
// devicePixelRatio and shrinks the window in CSS px alike, the window keeping its
// width in device pixels. The screen keeps the size it had at 100% in CSS px, so
// zooming in makes the course's text larger and the page scrolls, as it does for
// any page's text. A ratio that changes with the window's device pixels (the
// window moved to a display of another density) is no zoom: the ratio the page
// counts from moves with it.
let unzoomedRatio = window.devicePixelRatio || 1;
let lastRatio = unzoomedRatio;
let lastDeviceWidth = document.documentElement.clientWidth * lastRatio;
function zoom() {
  const ratio = window.devicePixelRatio || 1;
  const deviceWidth = document.documentElement.clientWidth * ratio;
  if (ratio !== lastRatio && Math.abs(deviceWidth - lastDeviceWidth) > 0.05 * lastDeviceWidth) {
    unzoomedRatio *= ratio / lastRatio;
  }
  lastRatio = ratio;
  lastDeviceWidth = deviceWidth;
  return Math.max(1, ratio / unzoomedRatio);
}

// A phone on its side (a touch screen's short landscape window, short at 100%: a
// zoomed-in desktop window is no phone): the screen takes the whole width and the
// page scrolls (landOnKeys: to its lower rows and the key bar), rather than a
// screen a third as wide.
const touch = window.matchMedia("(pointer: coarse)");
function phoneLandscape() {
  const view = document.documentElement;
  return touch.matches && view.clientWidth > view.clientHeight && view.clientHeight * zoom() <= 500;
}

// The frame's padding and margin (player.css) on both sides, as laid out now.
function frameSpace() {
  const style = getComputedStyle(frame);
  const side = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
  return { x: side("paddingLeft", "paddingRight") + side("marginLeft", "marginRight"),
    y: side("paddingTop", "paddingBottom") + side("marginTop", "marginBottom") };
}

// The height of what goes under the screen and must fit in the window with it:
// the key bar (when shown) and the line under the screen.
function under() {
  let height = document.getElementById("bar").offsetHeight;
  const keybar = document.getElementById("keybar");
  if (keybar && keybar.offsetParent !== null) height += keybar.offsetHeight;
  return height;
}

// Full screen takes the course's column: the screen and, where it is shown (a touch
// device), the key bar, so that a learner there can still type; the line under the
// screen is left out (player.css). The keys stay with the course: a focus that full
// screen would hide or leave on nothing goes to the screen's text field.
export function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  if (!course.requestFullscreen) return;
  Promise.resolve(course.requestFullscreen()).then(() => {
    const focused = document.activeElement;
    if (!focused || !focused.closest("#frame, #keybar")) document.getElementById("typing").focus();
  }, () => {});  // refused (no user gesture, a frame not allowed it): the page stays as it was
}

// The space full screen leaves the screen: the display, less the key bar where it is
// shown. The bar goes under the screen in a row, or beside it (at its right) where
// that makes the screen larger: a phone on its side, whose screen then takes the
// display's height and the bar the width it leaves. Under a screen that fills the
// width with room to spare (a phone upright), the bar's buttons wrap into rows in
// that room, so none is out of sight.
function fullScreenSpace() {
  const width = course.clientWidth;
  const height = course.clientHeight;
  const keybar = document.getElementById("keybar");
  let beside = false, rows = false;
  let space = { width, height };
  if (keybar && !keybar.hidden) {
    const style = getComputedStyle(keybar);
    const buttons = [...keybar.querySelectorAll("button")].filter((b) => b.offsetParent !== null);
    const padding = (a, b) => parseFloat(style[a]) + parseFloat(style[b]);
    // A row of buttons under the screen; beside it, at least two of the widest abreast.
    const row = Math.max(0, ...buttons.map((b) => b.offsetHeight)) + padding("paddingTop", "paddingBottom");
    const narrowest = 2 * Math.max(0, ...buttons.map((b) => b.offsetWidth)) + parseFloat(style.columnGap || 0) +
      padding("paddingLeft", "paddingRight");
    const underHeight = Math.min(height - row, width * 3 / 4);
    const besideHeight = Math.min(height, (width - narrowest) * 3 / 4);
    beside = besideHeight > underHeight;
    if (beside) {
      const barWidth = Math.max(narrowest, width - Math.floor(besideHeight * 4 / 3));
      course.style.setProperty("--keybar-beside-width", barWidth + "px");
      space = { width: width - barWidth, height };
    } else {
      const spare = height - Math.floor(underHeight);
      rows = spare >= 2 * row;
      if (rows) course.style.setProperty("--keybar-rows-height", spare + "px");
      space = { width, height: height - row };
    }
  }
  course.classList.toggle("keys-beside", beside);
  course.classList.toggle("keys-rows", rows);
  return space;
}

// A phone turned on its side (or opened so): the page scrolls to the screen's lower
// rows, where the course's prompts are, with the key bar under them in view. Once on
// each turn, so the learner's own scrolling is left alone.
let wasPhoneLandscape = false;
function landOnKeys(nowPhoneLandscape) {
  if (nowPhoneLandscape && !wasPhoneLandscape) {
    // After this frame's layout, when the key bar of a touch device has shown.
    requestAnimationFrame(() => {
      if (!phoneLandscape() || document.fullscreenElement) return;
      const keybar = document.getElementById("keybar");
      const target = keybar && keybar.offsetParent !== null ? keybar : frame;
      const bottom = target.getBoundingClientRect().bottom + scrollY;
      window.scrollTo({ left: scrollX, top: Math.max(0, bottom - document.documentElement.clientHeight) });
    });
  }
  wasPhoneLandscape = nowPhoneLandscape;
}

function fit() {
  let width, height;
  if (document.fullscreenElement === course) {
    // Full screen: the screen centred in what the key bar leaves of the display (player.css).
    ({ width, height } = fullScreenSpace());
    landOnKeys(false);
  } else {
    course.classList.remove("keys-beside", "keys-rows");
    // The layout viewport, which neither a scrollbar nor a phone's view of a page
    // wider than itself changes (innerWidth would, and the screen grow with it).
    const view = document.documentElement;
    const space = frameSpace();
    const z = zoom();
    zoomedIn = z > 1;
    const sideways = phoneLandscape();
    // A pixel to spare, so rounding never makes the page scroll at 100%.
    width = view.clientWidth * z - space.x - 1;
    height = sideways ? Infinity : view.clientHeight * z - space.y - under() - 1;
    landOnKeys(sideways);
  }
  const h = Math.floor(Math.min(Math.max(120, height), Math.max(160, width) * 3 / 4));
  canvas.style.width = Math.floor(h * 4 / 3) + "px";
  canvas.style.height = h + "px";
}

// A change of devicePixelRatio alone (a move to another display) fires no resize.
function onRatioChange() {
  const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  query.addEventListener("change", () => {
    fit();
    onRatioChange();
  }, { once: true });
}

export function startFitting() {
  fit();
  onRatioChange();
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  touch.addEventListener("change", fit);
  // The line and the key bar under the screen change height as their text wraps.
  const observer = new ResizeObserver(fit);
  observer.observe(document.getElementById("bar"));
  const keybar = document.getElementById("keybar");
  if (keybar) observer.observe(keybar);
}

export { canvas };
