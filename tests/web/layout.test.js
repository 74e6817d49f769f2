// The player's layout in headless Chromium, on phones, desktops and full screen, at
// the browser's zoom of 100%, 200% and 400% (Chromium's zoom as the page sees it: a
// window smaller in CSS px and a device pixel ratio as much larger): no control's
// box ever meets the screen's, the screen stays 4:3 as large as the window allows,
// the key bar goes under it (in full screen too, or beside it), the focus ring stays
// on the page, a phone on its side shows the screen's lower rows with the key bar,
// and zooming in makes the course's text larger in device pixels.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { launch, playerDir, serve } from "./harness.js";

// The page as it is, and a page with a key bar: the player's own where it has one,
// else a stand-in (a container with a button and a height of its own, put first
// in the course's column, so only the layout can place it under the screen).
const kPage = readFileSync(path.join(playerDir, "index.html"), "utf8");
const kKeybar = '<div id="keybar" style="height: 96px; background: #333"><button type="button">Space</button></div>';
// The player's own key bar shows on a touch device: here it shows on any.
const kPageWithKeybar = kPage.includes('id="keybar"') ? kPage.replace('<div id="keybar" hidden', '<div id="keybar"')
  : kPage.replace('<div id="course">', '<div id="course">' + kKeybar);
assert.match(kPageWithKeybar, /id="keybar"/);

let server, browser;

before(async () => {
  server = await serve(playerDir, { "/keybar.html": kPageWithKeybar });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Phones as they are (touch, a device pixel ratio of 3), a small laptop, desktops.
const kViewports = [
  { name: "phone portrait", width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "phone landscape", width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "800x600", width: 800, height: 600, deviceScaleFactor: 1 },
  { name: "1280x800", width: 1280, height: 800, deviceScaleFactor: 1 },
  { name: "1920x1080", width: 1920, height: 1080, deviceScaleFactor: 1 },
];
const kZooms = [1, 2, 4];

// The viewport at `zoom`: what Chromium's zoom makes of the window.
const zoomed = (viewport, zoom) => ({ ...viewport, width: Math.round(viewport.width / zoom),
  height: Math.round(viewport.height / zoom), deviceScaleFactor: viewport.deviceScaleFactor * zoom });

// Two frames: the page has fitted the screen to the new window.
const settled = (page) => page.evaluate(() => new Promise((resolve) =>
  requestAnimationFrame(() => requestAnimationFrame(resolve))));

async function open(viewport, file = "") {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(server.url + file);
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
  return { page, context, errors };
}

// A printed sheet in the panel, as the course's printing puts it there.
const printSheet = (page) => page.evaluate(async () => {
  const sheets = await import("./sheets.js");
  sheets.add(new Uint8Array([...new TextEncoder().encode("CALL PLANNING SHEET\r\nObjective: ________")]), (b) => b);
});

// The screen's box, every control's and the focus ring's, in the page's coordinates
// (`inWindow`: the window's, where full screen's column stands whatever the scroll).
const layout = (page, inWindow = false) => page.evaluate((inWindow) => {
  const [x, y] = inWindow ? [0, 0] : [scrollX, scrollY];
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left + x, top: r.top + y, right: r.right + x, bottom: r.bottom + y,
      width: r.width, height: r.height };
  };
  const canvas = document.getElementById("screen");
  const controls = [...document.querySelectorAll("button, input, textarea, select, a[href], [tabindex], #bar, #keybar, #sheets")]
    // The course's text field lies over the screen, unseen: it is the screen's own, for its keys.
    .filter((e) => e !== canvas && e.id !== "typing" && e.getClientRects().length > 0 && !e.closest(".visually-hidden"))
    .map((e) => ({ name: e.id || `${e.tagName.toLowerCase()}:${e.textContent.slice(0, 20)}`, ...box(e) }));
  const frame = document.getElementById("frame");
  const keybar = document.getElementById("keybar");
  const style = getComputedStyle(frame);
  const out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
  const f = box(frame);
  return { screen: box(canvas), controls, ring: { left: f.left - out, top: f.top - out },
    window: { width: innerWidth, height: innerHeight }, ratio: devicePixelRatio,
    scrollWidth: document.documentElement.scrollWidth, clientWidth: document.documentElement.clientWidth,
    backing: [canvas.width, canvas.height], keybar: keybar && keybar.getClientRects().length > 0 ? box(keybar) : null,
    keys: keybar ? [...keybar.querySelectorAll("button")].filter((b) => b.getClientRects().length > 0)
      .map((b) => ({ name: b.textContent, ...box(b) })) : [] };
}, inWindow);

const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
function assertNothingCovers({ screen, controls }, at) {
  for (const control of controls) {
    assert.ok(!meet(control, screen), `${at}: ${control.name} ${JSON.stringify(control)} covers the screen ${JSON.stringify(screen)}`);
  }
}

for (const [viewport, file] of kViewports.flatMap((v) => [[v, ""], [v, "keybar.html"]])) {
  test(`${viewport.name}${file ? ", with a key bar" : ""}: no control covers the screen, and zooming in makes the text larger`, async (t) => {
    const { page, context, errors } = await open(viewport, file);
    try {
      await settled(page);
      assertNothingCovers(await layout(page), `${viewport.name}, no sheet printed`);
      await printSheet(page);
      // Lesson 1's first page: 80 columns of text.
      for (let i = 0; i < 3; ++i) {
        await page.keyboard.press(" ");
        await page.evaluate(() => window.salescourse.idle());
      }
      let cellBefore = 0;
      for (const zoom of kZooms) {
        await page.setViewport(zoomed(viewport, zoom));
        await settled(page);
        const shown = await layout(page);
        const at = `${viewport.name} at ${zoom * 100}%`;
        const { screen } = shown;
        assertNothingCovers(shown, at);
        assert.ok(shown.controls.some((c) => c.name === "sheets"), `${at}: the sheets panel is shown`);
        assert.ok(Math.abs(screen.width * 3 - screen.height * 4) <= 4, `${at}: 4:3, ${screen.width}x${screen.height}`);
        const keybarHeight = shown.keybar ? shown.keybar.height : 0;
        if (shown.keybar) assert.ok(shown.keybar.top >= screen.bottom, `${at}: the key bar is under the screen`);
        assert.ok(shown.ring.left >= 0 && shown.ring.top >= 0, `${at}: the focus ring is on the page ${JSON.stringify(shown.ring)}`);
        assert.deepEqual(shown.backing, [640, 400], `${at}: the canvas's own pixels are the course's`);
        // A text cell in device pixels (80 columns): larger at each step of zoom.
        const cell = screen.width * shown.ratio / 80;
        assert.ok(cell > cellBefore * 1.2, `${at}: a text cell is ${cell.toFixed(1)} device px wide, at the zoom before ${cellBefore.toFixed(1)}`);
        cellBefore = cell;
        t.diagnostic(`${at}: a text cell ${cell.toFixed(1)}x${(screen.height * shown.ratio / 25).toFixed(1)} device px`);
        if (zoom !== 1) continue;
        assert.ok(shown.scrollWidth <= shown.clientWidth, `${at}: the page does not scroll sideways (${shown.scrollWidth} wide)`);
        // At 100%: as large as the window allows. On a phone on its side the whole
        // width (the page scrolls to the lower rows); else the window holds the
        // screen, the key bar and the line under it, and one side is filled.
        const { width, height } = shown.window;
        if (viewport.name === "phone landscape") {
          assert.ok(screen.width >= width - 24, `${at}: the whole width, ${screen.width} of ${width}`);
        } else {
          // Below the screen: the key bar, and the line under the screen, two lines of
          // text at most (a course's long title and lesson name) with its buttons.
          const under = keybarHeight + 150;
          assert.ok(screen.width <= width && screen.bottom + keybarHeight <= height, `${at}: fits, ${JSON.stringify(screen)}`);
          assert.ok(screen.width >= width - 50 || screen.height >= height - under, `${at}: fills, ${JSON.stringify(screen)}`);
        }
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

// Alt+Enter, which turns full screen on and off.
async function altEnter(page) {
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
}

test("a run that ends in full screen (save and quit) leaves it, so the line under the screen is read", async () => {
  const { page, context, errors } = await open(kViewports[4]);
  try {
    await altEnter(page);
    await page.waitForFunction(() => document.fullscreenElement?.id === "course");
    for (const key of ["Escape", "q"]) {
      await page.keyboard.press(key);
      await page.evaluate(() => window.salescourse.idle());
    }
    await page.waitForFunction(() => !document.fullscreenElement);
    const line = await page.$eval("#status", (element) => {
      const box = element.getBoundingClientRect();
      return { text: element.textContent, shown: box.height > 0 && box.bottom <= window.innerHeight && box.top >= 0 };
    });
    assert.match(line.text, /your work is saved/);
    assert.ok(line.shown, "the line under the screen is in view");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("full screen (Alt+Enter) on a desktop shows the screen alone, centred, filling the display's width or height; leaving it fits it again", async () => {
  const { page, context, errors } = await open(kViewports[4]);
  try {
    const before = (await layout(page)).screen;
    for (const viewport of [kViewports[4], kViewports[2], { width: 1000, height: 1000, deviceScaleFactor: 1 }]) {
      await page.setViewport(viewport);
      await altEnter(page);
      await page.waitForFunction(() => document.fullscreenElement?.id === "course");
      await settled(page);
      const { screen, window, controls } = await layout(page, true);
      const at = `${viewport.width}x${viewport.height}`;
      assert.deepEqual(controls.map((c) => c.name), [], `${at}: no control shows beside the screen`);
      assert.ok(Math.abs(screen.width * 3 - screen.height * 4) <= 4, `${at}: 4:3, ${JSON.stringify(screen)}`);
      assert.ok(screen.width >= window.width - 1 || screen.height >= window.height - 1, `${at}: fills a side, ${JSON.stringify(screen)}`);
      assert.ok(Math.abs(screen.left * 2 + screen.width - window.width) <= 2 &&
        Math.abs(screen.top * 2 + screen.height - window.height) <= 2, `${at}: centred, ${JSON.stringify(screen)}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), "typing", `${at}: the keys still reach the course`);
      await altEnter(page);
      await page.waitForFunction(() => !document.fullscreenElement);
    }
    await page.setViewport(kViewports[4]);
    await settled(page);
    assert.deepEqual((await layout(page)).screen, before, "out of full screen the screen is fitted to the page again");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// Full screen on a touch device (its key bar's Full screen button): the key bar goes
// with the screen, under it or, on a phone on its side, beside it where that leaves
// the screen larger; every key in sight, the screen centred in the rest and filling
// a side of it. `focus` is where the focus was before (the Menu button, which full
// screen leaves out): the keys go to the screen in full screen all the same.
const kTablet = { name: "tablet landscape", width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
for (const [viewport, barPlace, focus] of [[kViewports[0], "under", "typing"], [kViewports[1], "beside", "typing"],
  [kTablet, "under", "menu"]]) {
  test(`${viewport.name}: full screen takes the key bar ${barPlace} the screen, every key in sight, and the screen the rest`, async () => {
    const { page, context, errors } = await open(viewport);
    try {
      await settled(page);
      const before = await layout(page);
      assert.ok(before.keybar, "the key bar shows on a touch device");
      await page.focus(`#${focus}`);
      await page.tap("#full-screen");
      await page.waitForFunction(() => document.fullscreenElement?.id === "course");
      await settled(page);
      const shown = await layout(page, true);
      const { screen, keybar, window } = shown;
      const at = `${viewport.name}, full screen`;
      assertNothingCovers(shown, at);
      assert.ok(keybar, `${at}: the key bar shows`);
      for (const key of shown.keys) {
        assert.ok(key.left >= 0 && key.top >= 0 && key.right <= window.width && key.bottom <= window.height &&
          key.left >= keybar.left && key.right <= keybar.right && key.top >= keybar.top && key.bottom <= keybar.bottom,
          `${at}: the key ${key.name} is in sight ${JSON.stringify(key)}`);
      }
      assert.ok(shown.keys.some((k) => k.name === "Space") && shown.keys.some((k) => k.name === "Full screen"));
      assert.deepEqual(shown.controls.filter((c) => !c.name.startsWith("button:") && c.name !== "keybar" &&
        c.name !== "full-screen").map((c) => c.name), [], `${at}: only the key bar beside the screen`);
      // What the key bar leaves of the display.
      const rest = barPlace === "under" ? { width: window.width, height: keybar.top } : { width: keybar.left, height: window.height };
      if (barPlace === "under") assert.ok(keybar.top >= screen.bottom && keybar.bottom <= window.height, `${at}: the bar under the screen`);
      else assert.ok(keybar.left >= screen.right && keybar.right <= window.width, `${at}: the bar beside the screen`);
      assert.ok(Math.abs(screen.width * 3 - screen.height * 4) <= 4, `${at}: 4:3, ${JSON.stringify(screen)}`);
      assert.ok(screen.width >= rest.width - 2 || screen.height >= rest.height - 2, `${at}: fills a side of ${JSON.stringify(rest)}, ${JSON.stringify(screen)}`);
      assert.ok(Math.abs(screen.left * 2 + screen.width - rest.width) <= 2 && Math.abs(screen.top * 2 + screen.height - rest.height) <= 2,
        `${at}: centred in ${JSON.stringify(rest)}, ${JSON.stringify(screen)}`);
      // Beside a phone's screen on its side: the screen has the display's whole height.
      if (barPlace === "beside") assert.ok(screen.height >= window.height - 1, `${at}: the whole height, ${screen.height} of ${window.height}`);
      assert.equal(await page.evaluate(() => document.activeElement.id), "typing", `${at}: the keys go to the course`);
      await page.tap("#full-screen");
      await page.waitForFunction(() => !document.fullscreenElement);
      await settled(page);
      const after = await layout(page);
      assert.deepEqual([after.screen.width, after.screen.height], [before.screen.width, before.screen.height],
        "out of full screen the screen is fitted to the page again");
      assert.ok(after.keybar.top >= after.screen.bottom, "and the key bar is under it again");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

// The layout in the window, once the screen has the whole width (the page fitted a
// phone on its side) and the key bar is in sight.
const keybarInSight = async (page) => {
  await page.waitForFunction(() => {
    const view = document.documentElement;
    const bar = document.getElementById("keybar").getBoundingClientRect();
    return document.getElementById("screen").getBoundingClientRect().width >= view.clientWidth - 24 &&
      bar.height > 0 && bar.top >= 0 && bar.bottom <= view.clientHeight;
  });
  return layout(page, true);
};

test("a phone on its side: the page scrolls to the screen's lower rows with the key bar in sight, on opening and on each turn", async () => {
  const { page, context, errors } = await open(kViewports[1]);
  try {
    const rowHeight = (screen) => screen.height / 25;
    for (const at of ["opened on its side", "turned on its side"]) {
      if (at === "turned on its side") {
        // Upright, scrolled to the top, and on its side again.
        await page.setViewport(kViewports[0]);
        await settled(page);
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.setViewport(kViewports[1]);
      }
      const { screen, keybar } = await keybarInSight(page);
      assert.ok(screen.top < 0 && screen.bottom <= keybar.top && screen.bottom >= keybar.top - 20,
        `${at}: the screen's last row just above the key bar ${JSON.stringify({ screen, keybar })}`);
      assert.ok(screen.bottom >= 10 * rowHeight(screen), `${at}: ten rows and more in sight, ${JSON.stringify(screen)}`);
    }
    // A learner who scrolls back to the top stays there while the window only changes its height (a browser's
    // address bar going away).
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.setViewport({ ...kViewports[1], height: kViewports[1].height + 40 });
    await settled(page);
    await settled(page);
    assert.equal(await page.evaluate(() => scrollY), 0, "the page stayed where the learner put it");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a printed sheet goes after the screen, and a link under the screen counts the sheets and goes to them", async () => {
  const { page, context, errors } = await open(kViewports[3]);
  try {
    assert.equal(await page.$eval("#to-sheets", (a) => a.hidden), true, "no link before a sheet is printed");
    await printSheet(page);
    await printSheet(page);
    const { screen } = await layout(page);
    const panelTop = await page.$eval("#sheets", (p) => p.getBoundingClientRect().top + scrollY);
    assert.ok(panelTop >= screen.bottom, "the sheets are after the screen");
    assert.equal(await page.$eval("#to-sheets", (a) => a.textContent), "Your printed sheets (2)");
    await page.click("#to-sheets");
    await page.waitForFunction(() => document.activeElement.id === "sheets");
    const top = await page.$eval("#sheets", (p) => p.getBoundingClientRect().top);
    assert.ok(top >= 0 && top < kViewports[3].height, `the panel is in view: ${top}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("zoomed in to 400%, the page scrolls to keep the cursor's cell in view as it moves, while the keys go to the screen", async () => {
  const { page, context, errors } = await open(kViewports[3]);
  try {
    await page.setViewport(zoomed(kViewports[3], 4));
    await settled(page);
    // The cursor as the engine places it: the last row's end, then the first row's start.
    for (const [row, column] of [[24, 78], [0, 0], [12, 40]]) {
      const seen = await page.evaluate(async (row, column) => {
        const screen = await import("./screen.js");
        screen.cursor(row, column, 80, 16, 0xffffff);
        const box = document.getElementById("cursor").getBoundingClientRect();
        const view = document.documentElement;
        return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: view.clientWidth,
          height: view.clientHeight };
      }, row, column);
      assert.ok(seen.left >= -1 && seen.top >= -1 && seen.right <= seen.width + 1 && seen.bottom <= seen.height + 1,
        `the cursor at row ${row + 1}, column ${column + 1} is in view: ${JSON.stringify(seen)}`);
    }
    // With the keys elsewhere (a key bar, a control) the page stays where the learner put it.
    await page.focus("#menu");
    const scrolled = await page.evaluate(async () => {
      const screen = await import("./screen.js");
      const before = [scrollX, scrollY];
      // The top right corner, away from the Menu button under the screen.
      screen.cursor(0, 79, 80, 16, 0xffffff);
      return [before, [scrollX, scrollY]];
    });
    assert.deepEqual(scrolled[1], scrolled[0], "the page did not scroll");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a window moved to a display of twice the density is no zoom: the screen fits it, and zooming in there grows it", async () => {
  const { page, context, errors } = await open(kViewports[3]);
  try {
    // (Headless Chromium tells the page of a new ratio only with a new size: a pixel less.)
    const dense = { ...kViewports[3], height: kViewports[3].height - 1, deviceScaleFactor: 2 };
    await page.setViewport(dense);
    await settled(page);
    const moved = await layout(page);
    assert.ok(moved.screen.right <= moved.window.width && moved.screen.bottom <= moved.window.height,
      `the screen fits the window: ${JSON.stringify(moved.screen)}`);
    await page.setViewport(zoomed(dense, 2));
    await settled(page);
    const zoomedIn = await layout(page);
    assert.ok(zoomedIn.screen.width * zoomedIn.ratio > moved.screen.width * moved.ratio * 1.5,
      `200% there: ${zoomedIn.screen.width} CSS px at ${zoomedIn.ratio}, from ${moved.screen.width} at ${moved.ratio}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
