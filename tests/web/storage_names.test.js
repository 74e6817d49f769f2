// Whose state a page opens: the learner's state in IndexedDB is named by the
// site's whole path and the course's id, so that sites of one origin whose paths
// differ only in punctuation, or two courses one after the other at one path,
// never share it (nor one tab lock); a state under the name pages gave it before
// is taken over when it is this course's, and left as it is when it is not.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launch, playerDir } from "./harness.js";
import { demoKeys, nativeSnapshot, openCourse, serveSites, typeKeys } from "./storage_helpers.js";

const kSites = ["/sales-1/", "/sales_1/", "/sales.1/", "/courses/", "/old-own/", "/old-other/"];
const files = {};
let server, browser, work, fresh, resumed, savedState;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), "salescourse-names-"));
  fresh = nativeSnapshot("", path.join(work, "fresh-state"), path.join(work, "fresh"));
  savedState = path.join(work, "saved-state");
  nativeSnapshot(demoKeys(0, 2), savedState, path.join(work, "lessons"));
  resumed = nativeSnapshot("", savedState, path.join(work, "resumed"));
  server = await serveSites(playerDir, kSites, files);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const snapshotOf = (page) => page.evaluate(() => window.salescourse.snapshot());

test("sites whose paths differ only in punctuation each keep their own state and lock", async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await openCourse(context, server.url + "/sales-1/");
    await typeKeys(first.page, demoKeys(0, 2));
    // Opened while the first plays: neither waits for the other's lock, nor sees its work.
    for (const other of ["/sales_1/", "/sales.1/"]) {
      const { page } = await openCourse(context, server.url + other);
      assert.deepEqual(await snapshotOf(page), fresh, `${other} starts at the beginning`);
    }
    await first.page.close();
    const again = await openCourse(context, server.url + "/sales-1/");
    assert.deepEqual(await snapshotOf(again.page), resumed, "/sales-1/ resumes at its bookmark");
    assert.deepEqual([...first.errors, ...again.errors], []);
  } finally {
    await context.close();
  }
});

test("another course published at the same path starts anew, and the first keeps its place", async () => {
  const list = JSON.parse(readFileSync(path.join(playerDir, "course", "files.json"), "utf8"));
  const publish = (id) => { files["/courses/"] = { "/course/files.json": JSON.stringify({ ...list, id }) }; };
  const context = await browser.createBrowserContext();
  try {
    publish("first-course");
    const first = await openCourse(context, server.url + "/courses/");
    await typeKeys(first.page, demoKeys(0, 2));
    await first.page.close();
    publish("second-course");
    const second = await openCourse(context, server.url + "/courses/");
    assert.deepEqual(await snapshotOf(second.page), fresh, "the second course starts at the beginning");
    await second.page.close();
    publish("first-course");
    const back = await openCourse(context, server.url + "/courses/");
    assert.deepEqual(await snapshotOf(back.page), resumed, "the first course resumes at its bookmark");
  } finally {
    await context.close();
  }
});

// In a page of the site: stores `entries` ({name: bytes}) as the state under the
// database `name`, as emscripten's IDBFS keeps a folder: a record a file, keyed
// by its path, in the store FILE_DATA with its index on the time.
async function storeOldState(name, entries) {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open(name, 21);
    request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const transaction = db.transaction("FILE_DATA", "readwrite");
    for (const [file, bytes] of Object.entries(entries)) {
      transaction.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100600, contents: new Uint8Array(bytes) },
        name + "/" + file);
    }
    transaction.oncomplete = resolve;
    transaction.onabort = () => reject(transaction.error);
  });
  db.close();
}

async function oldStateFiles(name) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onsuccess = () => {
      const keys = request.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => resolve(keys.result.sort());
      keys.onerror = () => reject(keys.error);
    };
    request.onerror = () => reject(request.error);
  });
}

test("a state under the name pages gave before is taken over when it is this course's, else left as it is",
  async () => {
    const saved = Object.fromEntries(readdirSync(savedState).map((n) => [n, [...readFileSync(path.join(savedState, n))]]));
    // Another course's copy of its script: one byte differs outside the bookmark's record.
    const other = { ...saved, "LESSON.SCR": saved["LESSON.SCR"].map((b, at) => (at === 19 * 7 ? b ^ 1 : b)) };
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(server.url + "/no-course/");
      await page.evaluate(storeOldState, "/state/course_old_own", saved);
      await page.evaluate(storeOldState, "/state/course_old_other", other);
      const stored = await page.evaluate(oldStateFiles, "/state/course_old_other");

      const own = await openCourse(context, server.url + "/old-own/");
      assert.deepEqual(await snapshotOf(own.page), resumed, "the learner's state is taken over");
      await own.page.close();
      const again = await openCourse(context, server.url + "/old-own/");
      assert.deepEqual(await snapshotOf(again.page), resumed, "and kept under the new name");

      const another = await openCourse(context, server.url + "/old-other/");
      assert.deepEqual(await snapshotOf(another.page), fresh, "another course's state is not taken over");
      assert.deepEqual(await page.evaluate(oldStateFiles, "/state/course_old_other"), stored, "and is left as it was");
    } finally {
      await context.close();
    }
  });
