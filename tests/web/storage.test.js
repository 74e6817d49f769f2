// The learner's work when the browser cannot keep it. Chromium's profile is on a
// small disk of its own (a tmpfs mounted for the test), and another site fills the
// browser's storage with IndexedDB until the browser refuses it; the course, played on, then stops with
// "Your work could not be saved" and what to do, and once there is room again it
// resumes at the last place saved. Also: a save the browser never answers (another
// page of the site holds the database) stops the course the same way.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launch, playerDir, withoutPromiseIntegration } from "./harness.js";
import { demoKeys, nativeSnapshot, openCourse, serveSites, statusLine, typeKeys } from "./storage_helpers.js";

const kDiskMegabytes = 120;
const kSites = ["/full/", "/held/", "/held-asyncify/"];
// Mounting the small disk needs root, as the tests run on Debian's CI.
const skip = process.getuid && process.getuid() === 0 ? false : "mounting a small disk for the browser needs root";

let disk, work, browser, site;

before(async () => {
  if (skip) return;
  work = mkdtempSync(path.join(tmpdir(), "salescourse-storage-"));
  disk = mkdtempSync(path.join(tmpdir(), "salescourse-disk-"));
  execFileSync("mount", ["-t", "tmpfs", "-o", `size=${kDiskMegabytes}m,mode=0700`, "tmpfs", disk]);
  browser = await launch({ under: disk });
  site = await serveSites(playerDir, kSites);
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (disk) {
    execFileSync("umount", [disk]);
    rmSync(disk, { recursive: true, force: true });
  }
  if (work) rmSync(work, { recursive: true, force: true });
});

// In a page of another site: stores random bytes in IndexedDB, in pieces of 1 MB
// and then ever smaller ones down to 4 KB, until the browser refuses even those.
// What it stored and how the browser first refused.
async function fillThisSite() {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open("filler", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("pieces");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const store = (bytes, key) => new Promise((resolve) => {
    const transaction = db.transaction("pieces", "readwrite");
    transaction.objectStore("pieces").put(bytes, key);
    transaction.oncomplete = () => resolve(null);
    transaction.onabort = () => resolve(transaction.error ? transaction.error.name : "AbortError");
  });
  let stored = 0, pieces = 0, refusal = null;
  for (let size = 1 << 20; size >= 4096; size >>= 2) {
    for (;;) {
      const bytes = new Uint8Array(size);
      for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, Math.min(size, at + 65536)));
      const refused = await store(bytes, ++pieces);
      if (refused) {
        refusal ??= refused;
        break;
      }
      stored += size;
    }
  }
  db.close();
  return { stored, refusal };
}

// Fills the course's origin with another site's IndexedDB (a page at another path
// of the same server) until the browser refuses it. The browser gives an origin a
// share of the disk (60% of it), which this fills: its sites then store nothing
// more. (Other origins would have shares of their own; filling the disk itself
// with them makes Chromium refuse only the last few kilobytes, and then end.)
// The first refusal.
async function fillStorage() {
  const page = await browser.newPage();
  try {
    await page.goto(site.url + "/another-site/");
    const { stored, refusal } = await page.evaluate(fillThisSite);
    assert.ok(stored > 0, "the other site stored something first");
    return refusal;
  } finally {
    await page.close();
  }
}

async function emptyStorage() {
  const page = await browser.newPage();
  await page.goto(site.url + "/another-site/");
  await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase("filler");
    request.onsuccess = resolve;
    request.onerror = () => reject(request.error);
  }));
  await page.close();
}

function assertToldWhatToDo(status) {
  assert.equal(status[0], "alert");
  assert.match(status[1], /^Your work could not be saved in this browser \(/);
  assert.match(status[1], /what you did after your last saved place is not kept/);
  assert.match(status[1], /free some space .* and reload the page; or play the course in another browser/);
}

test("a full storage stops lesson 2 with the save error, and with room again it resumes at the last saved place",
  { skip, timeout: 300_000 }, async () => {
    nativeSnapshot(demoKeys(0, 2), path.join(work, "full-state"), path.join(work, "full"));
    const resumedAt = nativeSnapshot("", path.join(work, "full-state"), path.join(work, "full-resumed"));
    const { page, errors } = await openCourse(browser, site.url + "/full/");
    assert.equal((await typeKeys(page, demoKeys(0, 2))).stopped, false, "the opening and lesson 1 are saved");

    assert.equal(await fillStorage(), "QuotaExceededError");
    const lesson2 = await typeKeys(page, demoKeys(2, 3));
    assert.equal(lesson2.stopped, true, "lesson 2 stops at its first save");
    assertToldWhatToDo(await statusLine(page));
    // The engine itself hears that its save failed, and ends there: the learner is
    // never shown the course going on past work that is not kept.
    const shown = await page.evaluate(() => window.salescourse.snapshot());
    assert.equal(shown.ended, "save-failed");
    assert.match(shown.error, /results\.json/);
    assert.deepEqual(shown.rows, lesson2.beforeLastKey.rows, "the screen stays as it was at the last key");
    await page.close();

    await emptyStorage();
    const again = await openCourse(browser, site.url + "/full/");
    try {
      assert.deepEqual(await again.page.evaluate(() => window.salescourse.snapshot()), resumedAt,
        "the course resumes where lesson 2 began, its last saved place");
      assert.equal((await statusLine(again.page))[0], "status");
      assert.deepEqual([...errors, ...again.errors], []);
    } finally {
      await again.page.close();
    }
  });

// Both builds of the engine hear of it: each waits for its fsync its own way.
for (const [held, beforeLoad, engine] of [["/held/", null, "salescourse-jspi.wasm"],
  ["/held-asyncify/", withoutPromiseIntegration, "salescourse.wasm"]]) {
  test(`a save the browser never answers stops the course after the time-out, the engine's own too (${engine})`,
    { skip, timeout: 120_000 }, async () => {
      const context = await browser.createBrowserContext();
      try {
        const { page } = await openCourse(context, site.url + held, beforeLoad);
        assert.deepEqual(await page.evaluate(() => performance.getEntriesByType("resource")
          .map((e) => e.name.split("/").pop()).filter((name) => name.endsWith(".wasm"))), [engine]);
        assert.equal((await typeKeys(page, demoKeys(0, 2))).stopped, false, "the opening and lesson 1 are saved");
        // Another page of the site holds the course's database with a transaction it
        // keeps busy: every sync of the course waits behind it.
        const holder = await context.newPage();
        await holder.goto(site.url + "/holder");
        await holder.evaluate(async () => {
          const [state] = (await indexedDB.databases()).filter((db) => db.name.startsWith("/state/"));
          const db = await new Promise((resolve) => { indexedDB.open(state.name).onsuccess = (e) => resolve(e.target.result); });
          const store = db.transaction(db.objectStoreNames[0], "readwrite").objectStore(db.objectStoreNames[0]);
          const keepBusy = () => { store.count().onsuccess = keepBusy; };
          keepBusy();
        });
        // Lesson 2's first save is the engine's (the results, at the end of the chart).
        assert.equal((await typeKeys(page, demoKeys(2, 3))).stopped, true, "the course stops");
        const status = await statusLine(page);
        assertToldWhatToDo(status);
        assert.match(status[1], /\(the browser did not confirm the save in 15 seconds\)/);
        assert.equal((await page.evaluate(() => window.salescourse.snapshot())).ended, "save-failed",
          "the engine's save was the one that waited, and it heard of the time-out");
      } finally {
        await context.close();
      }
    });
}
